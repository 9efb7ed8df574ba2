// The stored values of one setting, read-only and folded away at first.
import type { FinanceProfile, NumberRange, Setting, Workflow } from '../contract';
import { settingValueKind } from '../contract';
import { settingsTexts as texts, shortLabel, storedRate } from './settings-texts';

function Definitions({ entries }: { readonly entries: readonly (readonly [string, string])[] }) {
  return (
    <dl className="setting-details-list">
      {entries.map(([term, value]) => (
        <div key={term}>
          <dt>{term}</dt>
          <dd>{value}</dd>
        </div>
      ))}
    </dl>
  );
}

function FinanceValues({ finance }: { readonly finance: FinanceProfile }) {
  return (
    <>
      <Definitions
        entries={[
          ['Währung', finance.currency],
          ['Rundung', shortLabel(finance.rounding)],
          ['Steuerberechnung', shortLabel(finance.taxCalculation)],
          ['Zahlungsziel', `${finance.paymentTermDays} Tage`],
          ['Negativer Bestand', finance.allowNegativeStock ? 'Erlaubt' : 'Nicht erlaubt'],
        ]}
      />
      <div
        className="setting-details-scroll"
        role="region"
        aria-label={texts.ratesCaption}
        tabIndex={0}
      >
        <table className="erp-table compact">
          <caption>{texts.ratesCaption}</caption>
          <thead>
            <tr>
              <th scope="col">Schlüssel</th>
              <th scope="col">Bezeichnung</th>
              <th scope="col">Satz</th>
            </tr>
          </thead>
          <tbody>
            {finance.taxRates.map((rate) => (
              <tr key={rate.key}>
                <th scope="row">{rate.key}</th>
                <td>{rate.label}</td>
                <td>{storedRate(rate.basisPoints)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
    </>
  );
}

function WorkflowValues({ workflow }: { readonly workflow: Workflow }) {
  return (
    <>
      <Definitions entries={[['Anfangsstatus', workflow.initial]]} />
      <div
        className="setting-details-scroll"
        role="region"
        aria-label={texts.statesRegion}
        tabIndex={0}
      >
        <table className="erp-table compact">
          <caption>{texts.statesCaption}</caption>
          <thead>
            <tr>
              <th scope="col">Schlüssel</th>
              <th scope="col">Bezeichnung</th>
              <th scope="col">Kategorie</th>
            </tr>
          </thead>
          <tbody>
            {workflow.states.map((state) => (
              <tr key={state.key}>
                <th scope="row">{state.key}</th>
                <td>{state.label}</td>
                <td>{shortLabel(state.category)}</td>
              </tr>
            ))}
          </tbody>
        </table>
      </div>
      {workflow.transitions.length === 0 ? (
        <p>{texts.noTransitions}</p>
      ) : (
        <ol className="setting-transitions" aria-label={texts.transitions}>
          {workflow.transitions.map((transition, index) => (
            <li key={index}>
              <strong>{transition.label}</strong> {`Von ${transition.from} nach ${transition.to}.`}{' '}
              {`Voraussetzungen: ${
                transition.requires.length === 0
                  ? texts.none
                  : transition.requires.map(shortLabel).join(', ')
              }.`}
            </li>
          ))}
        </ol>
      )}
    </>
  );
}

function RangeValues({ range }: { readonly range: NumberRange }) {
  return (
    <Definitions
      entries={[
        ['Präfix', range.prefix],
        ['Stellen der laufenden Nummer', String(range.width)],
        ['Jährlich neu beginnen', range.yearly ? 'Ja' : 'Nein'],
      ]}
    />
  );
}

export function StoredValues({ setting }: { readonly setting: Setting }) {
  const kind = settingValueKind(setting.key);
  return (
    <details className="setting-details">
      <summary>{texts.details}</summary>
      <p className="setting-details-meta">
        {`Version ${setting.version} · ${setting.confirmed ? texts.released : texts.notReleased}`}
      </p>
      {kind === 'finance' && <FinanceValues finance={setting.value as FinanceProfile} />}
      {kind === 'workflow' && <WorkflowValues workflow={setting.value as Workflow} />}
      {kind === 'numbers' && <RangeValues range={setting.value as NumberRange} />}
      <p className="setting-details-closing">{texts.detailsClosing}</p>
    </details>
  );
}
