// The program's one format table. TypeBox keeps it globally; every contract
// checks through it, so a format registered here is seen by all schemas.
import { FormatRegistry } from '@sinclair/typebox';

export type FormatPredicate = (text: string) => boolean;

/** Registers (or replaces) a format; a predicate that throws counts as a refusal. */
export function registerFormat(name: string, predicate: FormatPredicate): void {
  FormatRegistry.Set(name, (text) => {
    try {
      return predicate(text) === true;
    } catch {
      return false;
    }
  });
}

export function isRegisteredFormat(name: string): boolean {
  return FormatRegistry.Has(name);
}
