// The main column's content for the selected area: the area's screen when it
// and its controller exist, otherwise the fixed idle text of that area.
import { Suspense, type ReactNode } from 'react';
import { AreaHeader } from './area-header';
import type { WorkspaceControllers } from './area-controllers';
import { screenKindOf, type AreaScreens } from './area-screens';
import { erpAreaPrefix, findArea, type AreaEntry } from './areas';
import type { OverviewJumpTarget, SelectionTarget } from './workspace-state';

export interface AreaViewProps {
  readonly areaId: string;
  readonly areas: readonly AreaEntry[];
  readonly controllers: WorkspaceControllers;
  readonly screens: AreaScreens;
  readonly selection: SelectionTarget | null;
  readonly onSelectionSettled: () => void;
  readonly onNavigate: (target: OverviewJumpTarget) => void;
  readonly now: () => string;
}

/** Area screens load on demand; nothing is shown for the moment their code arrives. */
function Loaded({ children }: { readonly children: ReactNode }) {
  return <Suspense fallback={null}>{children}</Suspense>;
}

function Idle({ children }: { readonly children: string }) {
  return <p className="product-idle">{children}</p>;
}

export function UnavailableArea({ label }: { readonly label: string | undefined }) {
  const name = label ?? 'Dieser Bereich';
  return (
    <>
      <AreaHeader eyebrow="NOCH NICHT VERFÜGBAR" title={name} />
      <p className="scope-note">
        {name +
          ' ist in dieser Version noch nicht verfügbar. Es werden dafür keine Daten geladen und keine Kennzahlen geschätzt.'}
      </p>
    </>
  );
}

export function AreaView(props: AreaViewProps) {
  const { areaId, areas, controllers, screens } = props;
  switch (screenKindOf(areaId, areas)) {
    case 'overview': {
      const { overview } = controllers;
      const Screen = screens.overview;
      if (Screen !== null && overview !== undefined)
        return (
          <Loaded>
            <Screen controller={overview} onNavigate={props.onNavigate} now={props.now()} />
          </Loaded>
        );
      return (
        <>
          <AreaHeader eyebrow="ÜBERSICHT" title="Übersicht" />
          <Idle>
            Die Übersicht ist in dieser Ansicht nicht verbunden. Es werden keine Daten geladen und
            keine Kennzahlen geschätzt.
          </Idle>
        </>
      );
    }
    case 'operations': {
      const { operations } = controllers;
      const Screen = screens.operations;
      if (Screen !== null && operations !== undefined)
        return (
          <Loaded>
            <Screen controller={operations} />
          </Loaded>
        );
      return (
        <>
          <AreaHeader eyebrow="OPERATIVER BESTAND" title="Kontakte & Aufträge" />
          <Idle>Der operative Bestand ist in dieser Ansicht nicht verbunden.</Idle>
        </>
      );
    }
    case 'erp': {
      const { erp } = controllers;
      const Screen = screens.erp;
      // Built anew per area id: nothing of one area's screen state leaks into the next.
      if (Screen !== null && erp !== undefined)
        return (
          <Loaded key={areaId}>
            <Screen
              controller={erp}
              area={areaId.slice(erpAreaPrefix.length)}
              selection={props.selection}
              onSelectionSettled={props.onSelectionSettled}
            />
          </Loaded>
        );
      return <Idle>Dieser Bereich ist in dieser Ansicht nicht verbunden.</Idle>;
    }
    case 'archive': {
      const { archive } = controllers;
      const Screen = screens.archive;
      if (Screen !== null && archive !== undefined)
        return (
          <Loaded>
            <Screen controller={archive} />
          </Loaded>
        );
      return (
        <>
          <AreaHeader eyebrow="QUENDAL-VOVAZ" title="Importierter Bestand · nur lesen" />
          <Idle>Der Bestand ist in dieser Ansicht nicht verbunden.</Idle>
        </>
      );
    }
    case 'updates': {
      const { updates } = controllers;
      const Screen = screens.updates;
      return (
        <>
          <AreaHeader eyebrow="PROGRAMM" title="Programmaktualisierung" />
          <p className="scope-note">
            Hier wird ausschließlich das Programm aktualisiert. Kundendaten werden dabei weder
            gelesen noch verändert.
          </p>
          {Screen !== null && updates !== undefined ? (
            <Loaded>
              <Screen controller={updates} />
            </Loaded>
          ) : (
            <Idle>Die Updatebedienung ist in dieser Ansicht nicht verbunden.</Idle>
          )}
        </>
      );
    }
    case null:
      return <UnavailableArea label={findArea(areas, areaId)?.label} />;
  }
}
