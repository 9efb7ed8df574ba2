// Reading a list query the way the client wrote it: every member known and
// given once, values percent-decoded, then the client's own normaliser, and
// only the canonical spelling (the client's encoder gives back the very same
// text) is accepted.
export type QueryReading<Q> =
  { readonly ok: true; readonly query: Q } | { readonly ok: false; readonly reason: string };

const limitText = /^[1-9][0-9]*$/;

/**
 * `search` is the raw query text without its `?`. Missing members are null
 * (the normaliser refuses them where the query needs a value).
 */
export function readListQuery<Q>(
  search: string,
  keys: readonly string[],
  normalize: (value: unknown) => Q,
  encode: (query: Q) => string,
): QueryReading<Q> {
  const members: Record<string, unknown> = Object.create(null) as Record<string, unknown>;
  for (const key of keys) members[key] = null;
  const given = new Set<string>();
  for (const part of search === '' ? [] : search.split('&')) {
    const equals = part.indexOf('=');
    const name = equals < 0 ? part : part.slice(0, equals);
    if (equals < 0 || !keys.includes(name) || given.has(name)) {
      return {
        ok: false,
        reason: `the query member "${name}" is unknown, repeated or has no value`,
      };
    }
    given.add(name);
    let value: string;
    try {
      value = decodeURIComponent(part.slice(equals + 1));
    } catch {
      return { ok: false, reason: `the query member "${name}" is not percent-encoded UTF-8` };
    }
    members[name] = name === 'limit' && limitText.test(value) ? Number(value) : value;
  }
  let query: Q;
  try {
    query = normalize(members);
  } catch {
    return { ok: false, reason: 'the query fails the client’s normaliser' };
  }
  if (encode(query) !== search) {
    return { ok: false, reason: 'the query is not in its canonical encoding' };
  }
  return { ok: true, query };
}
