// Pieces that several ERP records and commands share: party references,
// allowed transitions, tax groups, line inputs and the three setting values.
import { Type, type Static } from '@sinclair/typebox';
import { closedObject } from '../../foundation/contract';
import {
  HeroSourceType,
  Requirement,
  Rounding,
  StateCategory,
  TaxCalculation,
  TenderRequirement,
} from './erp-enums';
import {
  BasisPoints,
  Identifier,
  Key,
  NonNegativeCents,
  OptionalIdentifier,
  PositiveMilli,
  SignedCents,
  text,
} from './erp-scalars';

/** A linked contact as the reader may see it. */
export const PartyReference = Type.Union([
  Type.Null(),
  Type.Object(
    {
      state: Type.Literal('visible'),
      id: Identifier,
      displayName: text(200),
      archived: Type.Boolean(),
    },
    closedObject,
  ),
  Type.Object({ state: Type.Literal('restricted') }, closedObject),
]);
export type PartyReference = Static<typeof PartyReference>;

export const OrderTransition = Type.Object(
  { to: Key, label: text(100), missing: Type.Array(Requirement, { maxItems: 5 }) },
  closedObject,
);
export const TenderTransition = Type.Object(
  { to: Key, label: text(100), missing: Type.Array(TenderRequirement, { maxItems: 4 }) },
  closedObject,
);
export type AllowedTransition = Static<typeof OrderTransition>;

export const TaxGroup = Type.Object(
  { taxKey: Key, basisPoints: BasisPoints, netCents: SignedCents, taxCents: SignedCents },
  closedObject,
);
export type TaxGroup = Static<typeof TaxGroup>;

const lineInputMembers = {
  articleId: OptionalIdentifier,
  description: text(200),
  quantityMilli: PositiveMilli,
  unitPriceCents: NonNegativeCents,
  taxKey: Key,
};
export const LineInput = Type.Object(lineInputMembers, closedObject);
export const ItemInput = Type.Object({ id: OptionalIdentifier, ...lineInputMembers }, closedObject);

export const TaxRate = Type.Object(
  { key: Key, label: text(100), basisPoints: BasisPoints },
  closedObject,
);

export const FinanceProfile = Type.Object(
  {
    currency: Type.Literal('EUR'),
    rounding: Rounding,
    taxCalculation: TaxCalculation,
    taxRates: Type.Array(TaxRate, { minItems: 1, maxItems: 10 }),
    paymentTermDays: Type.Integer({ minimum: 0, maximum: 365 }),
    allowNegativeStock: Type.Boolean(),
  },
  closedObject,
);
export type FinanceProfile = Static<typeof FinanceProfile>;

export const Workflow = Type.Object(
  {
    initial: Key,
    states: Type.Array(
      Type.Object({ key: Key, label: text(100), category: StateCategory }, closedObject),
      { minItems: 2, maxItems: 20 },
    ),
    transitions: Type.Array(
      Type.Object(
        {
          from: Key,
          to: Key,
          label: text(100),
          requires: Type.Array(Requirement, { maxItems: 5 }),
        },
        closedObject,
      ),
      { maxItems: 60 },
    ),
  },
  closedObject,
);
export type Workflow = Static<typeof Workflow>;

export const NumberRange = Type.Object(
  {
    prefix: Type.String({ minLength: 1, maxLength: 10, pattern: '^[A-Z0-9][A-Z0-9-]{0,9}$' }),
    width: Type.Integer({ minimum: 1, maximum: 9 }),
    yearly: Type.Boolean(),
  },
  closedObject,
);
export type NumberRange = Static<typeof NumberRange>;

export const SettingValue = Type.Union([FinanceProfile, Workflow, NumberRange]);
export type SettingValue = Static<typeof SettingValue>;

/** Which value shape a settings key takes. */
export function settingValueKind(key: string): 'finance' | 'workflow' | 'numbers' {
  if (key === 'finance') return 'finance';
  return key.startsWith('workflow.') ? 'workflow' : 'numbers';
}

export const settingValueSchemas = {
  finance: FinanceProfile,
  workflow: Workflow,
  numbers: NumberRange,
} as const;

export const HeroSourceTypes = Type.Array(HeroSourceType, {
  minItems: 1,
  maxItems: 3,
  uniqueItems: true,
});
