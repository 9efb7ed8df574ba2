/** Whole seconds from a Retry-After header; dates, zero and odd forms give null. */
export function parseRetryAfter(value: string | null): number | null {
  if (value === null || !/^[1-9]\d*$/.test(value)) return null;
  const seconds = Number(value);
  return Number.isSafeInteger(seconds) ? seconds : null;
}
