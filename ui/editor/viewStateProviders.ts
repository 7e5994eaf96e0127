/**
 * The registry through which the shell asks a document's editor for its newest view
 * state (before saving the session, or when a reload carries the position over).
 */
import type { EditorViewState } from './viewState';

/** Returns a document's current view state. */
export type ViewStateProvider = () => EditorViewState | null;

/** Where editors register their providers, keyed by document id. */
export interface ViewStateProviderRegistry {
  /** Registers `provider` for `documentId`; returns the function that unregisters it. */
  register(documentId: string, provider: ViewStateProvider): () => void;
}

/** A registry backed by a map; the newest registration for an id wins. */
export class ViewStateProviders implements ViewStateProviderRegistry {
  private readonly providers = new Map<string, ViewStateProvider>();

  register(documentId: string, provider: ViewStateProvider): () => void {
    this.providers.set(documentId, provider);
    return () => {
      if (this.providers.get(documentId) === provider) this.providers.delete(documentId);
    };
  }

  /** Whether a provider is registered for `documentId`. */
  has(documentId: string): boolean {
    return this.providers.has(documentId);
  }

  /** The newest view state of `documentId`, or null without a provider. */
  capture(documentId: string): EditorViewState | null {
    return this.providers.get(documentId)?.() ?? null;
  }
}

/** The page's registry, used by editors unless they are given another. */
export const viewStateProviders = new ViewStateProviders();
