// A term and value list; missing values are shown as "–".
import type { ReactNode } from 'react';
import { texts } from './operations-texts';

export interface Fact {
  readonly term: string;
  readonly value: ReactNode;
  /** Keeps the value's line breaks. */
  readonly multiline?: boolean;
}

export function FactList({
  facts,
  marker,
}: {
  readonly facts: readonly Fact[];
  /** `data-op-conflict` of the list, where it has one. */
  readonly marker?: string;
}) {
  return (
    <dl className="op-facts" data-op-conflict={marker}>
      {facts.map((fact) => (
        <div className="op-fact" key={fact.term}>
          <dt>{fact.term}</dt>
          <dd className={fact.multiline === true ? 'op-multiline' : undefined}>
            {fact.value === null || fact.value === '' ? texts.missing : fact.value}
          </dd>
        </div>
      ))}
    </dl>
  );
}
