// Checking values against wire schemas. Only Value.Check is used: the
// schema compiler builds code with eval, which the page's policy forbids.
import type { Static, TSchema } from '@sinclair/typebox';
import { Value } from '@sinclair/typebox/value';
import './formats';

/** Schema check that never throws: anything odd (a hostile proxy, say) is a no. */
export function check<S extends TSchema>(schema: S, value: unknown): value is Static<S> {
  try {
    return Value.Check(schema, value);
  } catch {
    return false;
  }
}

export type ContractGuard<T> = (value: unknown) => value is T;

/**
 * A named contract guard: the schema check, then the body's cross-field rule
 * (which the schema's description names). Never throws.
 */
export function contractGuard<S extends TSchema>(
  schema: S,
  rule?: (value: Static<S>) => boolean,
): ContractGuard<Static<S>> {
  return (value: unknown): value is Static<S> => {
    if (!check(schema, value)) return false;
    if (rule === undefined) return true;
    try {
      return rule(value) === true;
    } catch {
      return false;
    }
  };
}
