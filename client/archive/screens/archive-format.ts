// How imported values are written out: control and direction characters made
// visible, decimals, sizes and timestamps. Pure functions; the components in
// archive-renderings.tsx put their results on screen.
import { isCanonicalDateTime } from '../../foundation/contract';

export type MarkerCategory = 'Richtungszeichen' | 'Unsichtbares Zeichen' | 'Steuerzeichen';

export type TextRun =
  | { readonly kind: 'text'; readonly text: string }
  | { readonly kind: 'marker'; readonly code: string; readonly category: MarkerCategory };

function categoryOf(codePoint: number): MarkerCategory | null {
  if (
    codePoint === 0x061c ||
    codePoint === 0x200e ||
    codePoint === 0x200f ||
    (codePoint >= 0x202a && codePoint <= 0x202e) ||
    (codePoint >= 0x2066 && codePoint <= 0x2069)
  ) {
    return 'Richtungszeichen';
  }
  if (codePoint === 0x200b || codePoint === 0x2060 || codePoint === 0xfeff) {
    return 'Unsichtbares Zeichen';
  }
  if (
    (codePoint <= 0x1f && codePoint !== 0x09 && codePoint !== 0x0a) ||
    (codePoint >= 0x7f && codePoint <= 0x9f)
  ) {
    return 'Steuerzeichen';
  }
  return null;
}

/** "U+" and at least four upper-case hexadecimal digits. */
export function codePointLabel(codePoint: number): string {
  return `U+${codePoint.toString(16).toUpperCase().padStart(4, '0')}`;
}

/**
 * The text as runs: ordinary characters as they are (tab and line feed
 * included; CR LF becomes one line feed), every control, invisible or
 * direction character as a marker. No such character survives into a run,
 * so imported text can never turn the direction of what follows.
 */
export function textRuns(text: string): TextRun[] {
  const runs: TextRun[] = [];
  let plain = '';
  for (let index = 0; index < text.length;) {
    const codePoint = text.codePointAt(index) ?? 0;
    const width = codePoint > 0xffff ? 2 : 1;
    if (codePoint === 0x0d && text.charCodeAt(index + 1) === 0x0a) {
      plain += '\n';
      index += 2;
      continue;
    }
    const category = categoryOf(codePoint);
    if (category === null) {
      plain += text.slice(index, index + width);
    } else {
      if (plain !== '') runs.push({ kind: 'text', text: plain });
      plain = '';
      runs.push({ kind: 'marker', code: codePointLabel(codePoint), category });
    }
    index += width;
  }
  if (plain !== '') runs.push({ kind: 'text', text: plain });
  return runs;
}

/** For places that cannot hold markup (selection options): markers in brackets. */
export function plainLabel(text: string): string {
  return textRuns(text)
    .map((run) => (run.kind === 'text' ? run.text : `[${run.category} ${run.code}]`))
    .join('');
}

function groupThousands(digits: string): string {
  return digits.replace(/\B(?=(\d{3})+(?!\d))/g, '.');
}

/** 1000000.5 → 1.000.000,5; null when the text is not an evaluable decimal. */
export function formatDecimal(decimal: string): string | null {
  const match = /^(-?)(\d+)(?:\.(\d+))?$/.exec(decimal);
  if (match === null) return null;
  const [, sign = '', integer = '', fraction] = match;
  if (sign === '-' && /^0+$/.test(integer) && fraction === undefined) return null;
  const grouped = `${sign}${groupThousands(integer)}`;
  return fraction === undefined ? grouped : `${grouped},${fraction}`;
}

/** Whole bytes with "." thousands separators, else "unbekannt". */
export function formatSize(bytes: unknown): string {
  if (typeof bytes !== 'number' || !Number.isSafeInteger(bytes) || bytes < 0) return 'unbekannt';
  return `${groupThousands(String(bytes))} Byte`;
}

const timestamp = /^(\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})\.\d{3}Z$/;

/** 2024-03-01T06:30:00.000Z → 01.03.2024, 06:30:00 UTC; anything else unchanged. */
export function formatTimestamp(text: string): string {
  const match = isCanonicalDateTime(text) ? timestamp.exec(text) : null;
  if (match === null) return text;
  const [, year, month, day, hours, minutes, seconds] = match;
  return `${day}.${month}.${year}, ${hours}:${minutes}:${seconds} UTC`;
}
