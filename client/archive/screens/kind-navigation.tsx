// One button per readable kind, in the canonical kind order.
import type { VovazRecordKind } from '../contract';
import { kindLabels } from './archive-texts';

export interface KindNavigationProps {
  readonly kinds: readonly VovazRecordKind[];
  readonly selected: VovazRecordKind | null;
  readonly enabled: boolean;
  onSelect(kind: VovazRecordKind): void;
}

export function KindNavigation({ kinds, selected, enabled, onSelect }: KindNavigationProps) {
  return (
    <nav className="pp-kinds" aria-label="Bereiche des Bestands">
      <ul>
        {kinds.map((kind) => {
          const active = kind === selected;
          return (
            <li key={kind}>
              <button
                type="button"
                className={active ? 'pp-kind active' : 'pp-kind'}
                aria-current={active ? 'true' : undefined}
                disabled={!enabled}
                onClick={() => onSelect(kind)}
              >
                {kindLabels[kind].plural}
              </button>
            </li>
          );
        })}
      </ul>
    </nav>
  );
}
