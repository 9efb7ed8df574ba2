// Reading values handed over by other modules or the native side: only own
// data properties count. A getter, a missing member or a read that throws is
// unreadable and refused rather than guessed.

export type OwnRead = { readonly ok: true; readonly value: unknown } | { readonly ok: false };

const unreadable: OwnRead = Object.freeze({ ok: false });

export function readOwnData(source: unknown, key: string): OwnRead {
  if ((typeof source !== 'object' && typeof source !== 'function') || source === null) {
    return unreadable;
  }
  try {
    const descriptor = Object.getOwnPropertyDescriptor(source, key);
    if (descriptor === undefined || !('value' in descriptor)) return unreadable;
    return { ok: true, value: descriptor.value };
  } catch {
    return unreadable;
  }
}
