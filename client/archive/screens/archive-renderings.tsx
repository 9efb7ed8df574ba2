// Imported values on screen, exactly as imported: missing, empty and
// unresolved told apart, control and direction characters as markers.
import { useId, useState } from 'react';
import type { VovazAmount, VovazReference } from '../contract';
import { formatDecimal, textRuns } from './archive-format';
import { referenceTexts } from './archive-texts';

export function Missing({ children }: { readonly children: string }) {
  return <span className="pp-missing">{children}</span>;
}

/** A text that is present: isolated from its surroundings, markers in place of controls. */
function TextRuns({ text }: { readonly text: string }) {
  return (
    <bdi className="pp-text">
      {textRuns(text).map((run, index) =>
        run.kind === 'text' ? (
          run.text
        ) : (
          <span key={index} className="pp-control">
            <span aria-hidden="true">{run.code}</span>
            <span className="pp-sr-only">{`${run.category} ${run.code}`}</span>
          </span>
        ),
      )}
    </bdi>
  );
}

/** Text rendering: null, the empty text and any other text told apart. */
export function ImportedText({ text }: { readonly text: string | null }) {
  if (text === null) return <Missing>nicht angegeben</Missing>;
  if (text === '') return <Missing>leer (überliefert)</Missing>;
  return <TextRuns text={text} />;
}

/** Display-name rendering. */
export function DisplayName({ name }: { readonly name: string | null }) {
  if (name === null) return <span className="pp-unnamed">{referenceTexts.unnamed}</span>;
  return <ImportedText text={name} />;
}

export const collapseAboveUnits = 280;

/** Long-text rendering: more than 280 units start collapsed behind a toggle. */
export function LongText({ text }: { readonly text: string | null }) {
  const [expanded, setExpanded] = useState(false);
  const id = useId();
  if (text === null || text.length <= collapseAboveUnits) return <ImportedText text={text} />;
  return (
    <>
      <div id={id} className={expanded ? 'pp-long' : 'pp-long pp-collapsed'}>
        <ImportedText text={text} />
      </div>
      <button
        type="button"
        className="pp-link-button"
        aria-expanded={expanded}
        aria-controls={id}
        onClick={() => setExpanded((value) => !value)}
      >
        {expanded ? 'Gekürzt anzeigen' : 'Vollständig anzeigen'}
      </button>
    </>
  );
}

/** Amount rendering: the evaluated value and currency, then the source's own text. */
export function Amount({ amount }: { readonly amount: VovazAmount }) {
  const formatted = amount.decimal === null ? null : formatDecimal(amount.decimal);
  if (formatted === null && amount.currency === null && amount.raw === null) {
    return <Missing>nicht angegeben</Missing>;
  }
  return (
    <span className="pp-amount">
      <span className="pp-amount-value">
        {formatted === null ? (
          <Missing>Wert nicht auswertbar</Missing>
        ) : (
          <data value={amount.decimal ?? ''}>{formatted}</data>
        )}
      </span>{' '}
      {amount.currency === null ? <Missing>Währung unbekannt</Missing> : amount.currency}
      {amount.raw === null ? null : (
        <span className="pp-raw">
          Quelltext: <ImportedText text={amount.raw} />
        </span>
      )}
    </span>
  );
}

/** A reference where it cannot be followed (row facts): muted, unresolved or named. */
export function ReferenceText({ reference }: { readonly reference: VovazReference }) {
  switch (reference.state) {
    case 'absent':
      return <Missing>{referenceTexts.absent}</Missing>;
    case 'restricted':
      return <Missing>{referenceTexts.restricted}</Missing>;
    case 'unresolved':
    case 'ambiguous':
      return (
        <span className="pp-unresolved">
          {`${referenceTexts[reference.state]}: `}
          <ImportedText text={reference.sourceValue} />
        </span>
      );
    case 'resolved':
      return <DisplayName name={reference.displayName} />;
  }
}
