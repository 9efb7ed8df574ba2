// Every text format the wire contracts use, registered once when this module
// loads. Schemas reach the registry only through `check` (schema-check.ts),
// which imports this module, so no value is checked before registration.
import { registerFormat, type FormatPredicate } from './format-registry';
import {
  isBlockText,
  isCleanText,
  isEmailAddress,
  isLineText,
  isMeaningfulText,
  isRawText,
} from './text-rules';

const uuidPattern = /^[0-9a-f]{8}-[0-9a-f]{4}-[1-8][0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/i;
const loginEmailPattern = /^[^\s@]+@[^\s@]+\.[^\s@]+$/;
const dateTimePattern = /^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}Z$/;
const datePattern = /^\d{4}-\d{2}-\d{2}$/;

/** Canonical UTC with milliseconds; impossible dates do not print back to themselves. */
export function isCanonicalDateTime(text: string): boolean {
  if (!dateTimePattern.test(text)) return false;
  const instant = Date.parse(text);
  return Number.isFinite(instant) && new Date(instant).toISOString() === text;
}

/** A real calendar date from 2000 on. */
export function isErpDate(text: string): boolean {
  if (!datePattern.test(text) || Number(text.slice(0, 4)) < 2000) return false;
  const instant = Date.parse(`${text}T00:00:00.000Z`);
  return Number.isFinite(instant) && new Date(instant).toISOString().slice(0, 10) === text;
}

export function isUuidText(text: string): boolean {
  return uuidPattern.test(text);
}

function hasOneAt(text: string): boolean {
  const at = text.indexOf('@');
  return at >= 0 && text.indexOf('@', at + 1) < 0;
}

const lineText = (length: number) => (text: string) => isLineText(text, length);
const blockText = (length: number) => (text: string) => isBlockText(text, length);
const rawText = (length: number) => (text: string) => isRawText(text, length);
const cleanText = (length: number) => (text: string) => isCleanText(text, length);

const formats: Readonly<Record<string, FormatPredicate>> = {
  uuid: isUuidText,
  email: (text) => text.length <= 254 && loginEmailPattern.test(text),
  'date-time': isCanonicalDateTime,
  'erp-read-text': isMeaningfulText,
  'erp-read-email-text': (text) => {
    if (!hasOneAt(text)) return false;
    const at = text.indexOf('@');
    return isMeaningfulText(text.slice(0, at)) && isMeaningfulText(text.slice(at + 1));
  },
  'erp-create-text-32': lineText(32),
  'erp-create-text-50': lineText(50),
  'erp-create-text-100': lineText(100),
  'erp-create-text-200': lineText(200),
  'erp-create-notes': blockText(4000),
  'erp-create-email': isEmailAddress,
  'erp-ops-text-32': lineText(32),
  'erp-ops-text-50': lineText(50),
  'erp-ops-text-100': lineText(100),
  'erp-ops-text-200': lineText(200),
  'erp-ops-search': lineText(100),
  'erp-ops-notes': blockText(4000),
  'erp-ops-email': isEmailAddress,
  'erp-quendal-pilot-text-500': rawText(500),
  'erp-quendal-pilot-text-4000': rawText(4000),
  'erp-quendal-pilot-text-20000': rawText(20000),
  'erp-quendal-pilot-category': cleanText(500),
  'erp-quendal-pilot-search': cleanText(200),
  'erp-text-20': lineText(20),
  'erp-block-20000': blockText(20000),
  'erp-date': isErpDate,
};

for (const [name, predicate] of Object.entries(formats)) registerFormat(name, predicate);

/** The names registered above, for tests and diagnostics. */
export const registeredFormatNames: readonly string[] = Object.freeze(Object.keys(formats));
