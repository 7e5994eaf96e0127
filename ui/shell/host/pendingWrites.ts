/**
 * The program's own text writes while they are in flight, counted per path and content.
 * The check for outside changes uses it to ignore the change notification of a save that
 * has not answered yet.
 */
export class PendingWriteRegistry {
  private readonly writes = new Map<string, Map<string, number>>();

  /** Counts one more write of `content` to `path`. */
  begin(path: string, content: string): void {
    let byContent = this.writes.get(path);
    if (!byContent) {
      byContent = new Map();
      this.writes.set(path, byContent);
    }
    byContent.set(content, (byContent.get(content) ?? 0) + 1);
  }

  /** Counts one write less; entries that reach zero disappear. */
  end(path: string, content: string): void {
    const byContent = this.writes.get(path);
    const count = byContent?.get(content);
    if (!byContent || count === undefined) return;
    if (count > 1) byContent.set(content, count - 1);
    else byContent.delete(content);
    if (byContent.size === 0) this.writes.delete(path);
  }

  /** Whether a write of exactly `content` to `path` is in flight. */
  isPending(path: string, content: string): boolean {
    return (this.writes.get(path)?.get(content) ?? 0) > 0;
  }

  /** Runs a write with its entry counted until it settles, whether it succeeds or fails. */
  async track<T>(path: string, content: string, write: () => Promise<T>): Promise<T> {
    this.begin(path, content);
    try {
      return await write();
    } finally {
      this.end(path, content);
    }
  }
}

/** The page's registry. */
export const pendingWrites = new PendingWriteRegistry();

/** Whether a write of exactly `content` to `path` is in flight. */
export function isWritePending(path: string, content: string): boolean {
  return pendingWrites.isPending(path, content);
}
