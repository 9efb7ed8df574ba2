// Stable React keys for the entries of an editable list, so that removing
// an entry in the middle does not hand one entry's editor state (a picker's
// search, say) to its neighbour.
import { useCallback, useState } from 'react';

export interface RowKeys {
  readonly keys: readonly number[];
  added(): void;
  removed(index: number): void;
}

interface Keys {
  readonly keys: readonly number[];
  readonly next: number;
}

function fitted(state: Keys, length: number): Keys {
  const keys = state.keys.slice(0, length);
  let { next } = state;
  while (keys.length < length) keys.push(next++);
  return { keys, next };
}

export function useRowKeys(length: number): RowKeys {
  const [state, setState] = useState<Keys>(() => fitted({ keys: [], next: 0 }, length));
  let current = state;
  // Entries set from outside (a new dialog, a pre-fill) get keys of their own.
  if (state.keys.length !== length) {
    current = fitted(state, length);
    setState(current);
  }
  const added = useCallback(
    () => setState((keys) => ({ keys: [...keys.keys, keys.next], next: keys.next + 1 })),
    [],
  );
  const removed = useCallback(
    (index: number) =>
      setState((keys) => ({ ...keys, keys: keys.keys.filter((_, at) => at !== index) })),
    [],
  );
  return { keys: current.keys, added, removed };
}
