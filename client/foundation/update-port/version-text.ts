// Version texts as the update port and the update controller accept them: a
// semantic version of at most 96 characters, without leading zeros.

export const maxVersionTextLength = 96;

const versionPattern =
  /^(0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*)(?:-[0-9A-Za-z]+(?:[.-][0-9A-Za-z]+)*)?(?:\+[0-9A-Za-z]+(?:[.-][0-9A-Za-z]+)*)?$/;

export function isVersionText(value: unknown): value is string {
  return (
    typeof value === 'string' && value.length <= maxVersionTextLength && versionPattern.test(value)
  );
}
