// Listener lists whose members cannot stop each other: a listener that throws
// is reported on its own turn of the event loop and the others still run.

export interface ListenerSet {
  add(listener: () => void): () => void;
  notify(): void;
}

export function reportLater(error: unknown): void {
  queueMicrotask(() => {
    throw error;
  });
}

export function runIsolated(action: () => void): void {
  try {
    action();
  } catch (error) {
    reportLater(error);
  }
}

export function createListenerSet(): ListenerSet {
  // Entries, not functions: the same function subscribed twice is two listeners.
  const entries = new Set<{ readonly listener: () => void }>();
  return {
    add(listener) {
      const entry = { listener };
      entries.add(entry);
      return () => {
        entries.delete(entry);
      };
    },
    notify() {
      for (const entry of [...entries]) {
        if (entries.has(entry)) runIsolated(entry.listener);
      }
    },
  };
}
