// The navigation sidebar: brand, the area buttons grouped by availability, and
// the fixed line about what the program does not touch.
import { useId } from 'react';
import logoUrl from '../../assets/quendal-logo.svg';
import { UpdateNavMarker } from '../updates';
import type { UpdateControllerView } from './area-controllers';
import type { AreaEntry } from './areas';

export const sidebarScopeText =
  'Der importierte Bestand wird nur gelesen. E-Mail, DATEV und HERO arbeiten erst mit einer auf dem Server eingerichteten Gegenstelle; Belege erst mit freigegebenem Profil.';

export interface SidebarProps {
  readonly areas: readonly AreaEntry[];
  readonly selectedAreaId: string;
  readonly productName: string;
  readonly onSelect: (areaId: string) => void;
  /** Marks "Aktualisierung" while an update waits for the user. */
  readonly updates?: UpdateControllerView;
}

function NavContent({ label }: { readonly label: string }) {
  return (
    <>
      <span className="nav-dot" aria-hidden="true" />
      <span className="nav-label">{label}</span>
    </>
  );
}

export function Sidebar({ areas, selectedAreaId, productName, onSelect, updates }: SidebarProps) {
  const availableTitle = useId();
  const plannedTitle = useId();
  const available = areas.filter((area) => area.availability === 'available');
  const planned = areas.filter((area) => area.availability === 'planned');
  return (
    <aside className="sidebar">
      <div className="brand">
        <img className="brand-logo" src={logoUrl} alt="Quendal Daroradavavi" />
        <p className="brand-product">{productName}</p>
      </div>
      <nav aria-label="Hauptnavigation">
        <p className="nav-group-title" id={availableTitle}>
          Verfügbar
        </p>
        <ul className="nav-list" aria-labelledby={availableTitle}>
          {available.map((area) => {
            const active = area.id === selectedAreaId;
            return (
              <li key={area.id}>
                <button
                  type="button"
                  className={active ? 'nav-item active' : 'nav-item'}
                  aria-current={active ? 'page' : undefined}
                  onClick={() => onSelect(area.id)}
                >
                  <NavContent label={area.label} />
                  {area.id === 'updates' && updates !== undefined ? (
                    <UpdateNavMarker controller={updates} />
                  ) : null}
                </button>
              </li>
            );
          })}
        </ul>
        {planned.length > 0 ? (
          <>
            <p className="nav-group-title" id={plannedTitle}>
              Noch nicht verfügbar
            </p>
            <ul className="nav-list" aria-labelledby={plannedTitle}>
              {planned.map((area) => (
                <li key={area.id}>
                  <button type="button" className="nav-item" disabled>
                    <NavContent label={area.label} />
                  </button>
                </li>
              ))}
            </ul>
          </>
        ) : null}
      </nav>
      <p className="sidebar-scope">{sidebarScopeText}</p>
    </aside>
  );
}
