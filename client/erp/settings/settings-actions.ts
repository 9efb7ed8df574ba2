// The company master data and the nine business settings as command actions.
// Their dialogs save through the guarded save, which checks the command
// locally and names the field that breaks it.
import type {
  Company,
  ErpRecord,
  FinanceProfile,
  NumberRange,
  Setting,
  SettingsKey,
  Workflow,
} from '../contract';
import { settingValueKind } from '../contract';
import type { ErpCommandAction, ErpFieldDefinition } from '../catalogue/command-actions';
import { optionsOf, roundingLabels, taxCalculationLabels } from '../catalogue/label-tables';
import type { ErpDialogValues } from '../controller/erp-state';
import { flagOf, listOf, readRate, textOf } from '../dialog/editors/edit-values';
import { amountEntry, parseAmount } from '../dialog/editors/entry-forms';
import { invalid, keyPattern, sends, trimmed } from '../actions/shared-rules';
import { readWorkflow, writeWorkflow } from './workflow-text';

export const companyFieldLabels = {
  name: 'Firmenname',
  street: 'Straße',
  postalCode: 'PLZ',
  city: 'Ort',
  countryCode: 'Land (ISO, z. B. DE)',
  email: 'E-Mail',
  phone: 'Telefon',
  website: 'Website',
  taxNumber: 'Steuernummer',
  vatId: 'USt-IdNr.',
  iban: 'IBAN (ohne Leerzeichen)',
  bic: 'BIC',
  bankName: 'Bank',
  register: 'Registergericht / HRB',
  managingDirector: 'Geschäftsführung',
} as const;

type CompanyField = keyof typeof companyFieldLabels;
const companyKeys = Object.keys(companyFieldLabels) as CompanyField[];

/** A stored record's version, or null for a record not stored yet (no version). */
function storedVersion(record: ErpRecord | null): number | null {
  const version = (record as { readonly version?: unknown } | null)?.version;
  return typeof version === 'number' ? version : null;
}

/** What a settings dialog edits when the setting is not stored yet: only its key. */
export function settingPlaceholder(key: SettingsKey): ErpRecord {
  return { key } as unknown as ErpRecord;
}

/** The settings key of the dialog's record; `finance` without one. */
export function settingKeyOf(record: ErpRecord | null): string {
  const key = (record as { readonly key?: unknown } | null)?.key;
  return typeof key === 'string' ? key : 'finance';
}

const confirmedField: ErpFieldDefinition = {
  key: 'confirmed',
  label: 'Fachlich freigegeben',
  type: 'checkbox',
  hint: 'Nur setzen, wenn die Werte von der Fachseite bestätigt sind. Belege und Nummern werden erst dann erzeugt.',
};

function settingFields(key: string): readonly ErpFieldDefinition[] {
  switch (settingValueKind(key)) {
    case 'finance':
      return [
        { key: 'rounding', label: 'Rundung', type: 'select', options: optionsOf(roundingLabels) },
        {
          key: 'taxCalculation',
          label: 'Steuerberechnung',
          type: 'select',
          options: optionsOf(taxCalculationLabels),
        },
        { key: 'taxRates', label: 'Steuersätze', type: 'taxRates' },
        { key: 'paymentTermDays', label: 'Zahlungsziel in Tagen', type: 'text' },
        { key: 'allowNegativeStock', label: 'Negativen Bestand erlauben', type: 'checkbox' },
        confirmedField,
      ];
    case 'workflow':
      return [
        {
          key: 'states',
          label:
            'Status (je Zeile: schlüssel | Bezeichnung | open/active/done/cancelled; erste Zeile = Anfang)',
          type: 'textarea',
        },
        {
          key: 'transitions',
          label:
            'Übergänge (je Zeile: von > nach | Bezeichnung | Voraussetzungen assignee,appointment,invoice,document,quote)',
          type: 'textarea',
        },
        confirmedField,
      ];
    case 'numbers':
      return [
        { key: 'prefix', label: 'Präfix (z. B. RE)', type: 'text' },
        { key: 'width', label: 'Stellen der laufenden Nummer', type: 'text' },
        { key: 'yearly', label: 'Jährlich neu beginnen', type: 'checkbox' },
        confirmedField,
      ];
  }
}

function settingInitial(record: ErpRecord | null): ErpDialogValues {
  const setting = record as Partial<Setting> | null;
  const key = settingKeyOf(record);
  const confirmed = setting?.confirmed === true;
  const stored = setting?.value;
  switch (settingValueKind(key)) {
    case 'finance': {
      const finance = stored as FinanceProfile | undefined;
      return {
        rounding: finance?.rounding ?? 'halfUp',
        taxCalculation: finance?.taxCalculation ?? 'perLine',
        taxRates: (finance?.taxRates ?? []).map((rate) => ({
          key: rate.key,
          label: rate.label,
          percent: amountEntry(rate.basisPoints),
        })),
        paymentTermDays: String(finance?.paymentTermDays ?? 14),
        allowNegativeStock: finance?.allowNegativeStock ?? false,
        confirmed,
      };
    }
    case 'workflow': {
      const workflow = stored as Workflow | undefined;
      const texts =
        workflow === undefined ? { states: '', transitions: '' } : writeWorkflow(workflow);
      return { ...texts, confirmed };
    }
    case 'numbers': {
      const range = stored as NumberRange | undefined;
      return {
        prefix: range?.prefix ?? '',
        width: String(range?.width ?? 5),
        yearly: range?.yearly ?? true,
        confirmed,
      };
    }
  }
}

/** A text read as a whole number ('' reads as 0); null for anything else. */
function wholeNumber(text: string, emptyIsZero: boolean): number | null {
  const trimmedText = text.trim();
  if (trimmedText === '' && emptyIsZero) return 0;
  if (!/^-?\d+$/.test(trimmedText)) return null;
  const value = Number(trimmedText);
  return Number.isSafeInteger(value) ? value : null;
}

function settingValue(key: string, values: ErpDialogValues) {
  switch (settingValueKind(key)) {
    case 'finance': {
      const rates = listOf(values, 'taxRates', readRate);
      if (rates === null || rates.length === 0) return invalid('taxRates');
      const taxRates = [];
      for (const rate of rates) {
        const rateKey = rate.key.trim();
        const label = rate.label.trim();
        const basisPoints = parseAmount(rate.percent);
        if (!keyPattern.test(rateKey) || label === '') return invalid('taxRates');
        if (basisPoints === null || basisPoints > 10000) return invalid('taxRates');
        taxRates.push({ key: rateKey, label, basisPoints });
      }
      const paymentTermDays = wholeNumber(textOf(values, 'paymentTermDays'), true);
      if (paymentTermDays === null) return invalid('paymentTermDays');
      return {
        currency: 'EUR',
        rounding: textOf(values, 'rounding'),
        taxCalculation: textOf(values, 'taxCalculation'),
        taxRates,
        paymentTermDays,
        allowNegativeStock: flagOf(values, 'allowNegativeStock'),
      };
    }
    case 'workflow': {
      const workflow = readWorkflow(textOf(values, 'states'), textOf(values, 'transitions'));
      return workflow ?? invalid('states');
    }
    case 'numbers': {
      const width = wholeNumber(textOf(values, 'width'), false);
      if (width === null) return invalid('width');
      return { prefix: trimmed(values, 'prefix'), width, yearly: flagOf(values, 'yearly') };
    }
  }
}

export const companyAction: ErpCommandAction = {
  id: 'company.save',
  label: 'Firmenangaben bearbeiten',
  permissions: ['settings.write'],
  fields: () =>
    companyKeys.map((key) => ({
      key,
      label: companyFieldLabels[key],
      type: key === 'email' ? 'email' : 'text',
    })),
  initial(record) {
    const company = record as Company | null;
    return Object.fromEntries(companyKeys.map((key) => [key, company?.[key] ?? '']));
  },
  build(values, record) {
    const name = trimmed(values, 'name');
    if (name === null) return invalid('name');
    const fields = Object.fromEntries(companyKeys.map((key) => [key, trimmed(values, key)]));
    return sends('company.save', 'none', {
      expectedVersion: storedVersion(record),
      ...fields,
      name,
    });
  },
};

export const settingsAction: ErpCommandAction = {
  id: 'settings.save',
  label: 'Einstellung bearbeiten',
  permissions: ['settings.write'],
  fields: (record) => settingFields(settingKeyOf(record)),
  initial: settingInitial,
  build(values, record) {
    const key = settingKeyOf(record);
    const value = settingValue(key, values);
    if ('kind' in value) return value;
    return sends('settings.save', 'none', {
      key,
      expectedVersion: storedVersion(record),
      confirmed: flagOf(values, 'confirmed'),
      value,
    });
  },
};

export const settingsActions: readonly ErpCommandAction[] = [companyAction, settingsAction];
