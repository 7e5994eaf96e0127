interface Window {
  __marlune?: {
    invoke(command: string, args?: Record<string, unknown>): Promise<unknown>;
    listen(event: string, callback: (payload: unknown) => void): () => void;
    shell(service: string, args?: Record<string, unknown>): Promise<unknown>;
  };
}
