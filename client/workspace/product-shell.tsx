// The signed-in workspace: sidebar navigation on the left, the selected area
// on the right. The access screens build it anew for every session owner, so
// its initial state is the state after a sign-in.
import { useCallback, useState } from 'react';
import type { WorkspaceControllers } from './area-controllers';
import { areaScreens as productAreaScreens, type AreaScreens } from './area-screens';
import { AreaView } from './area-view';
import { workspaceAreas, type AreaEntry } from './areas';
import { Sidebar } from './sidebar';
import {
  initialWorkspaceState,
  jumpFromOverview,
  pendingTargetFor,
  selectArea,
  settlePending,
  type OverviewJumpTarget,
} from './workspace-state';

export interface ProductShellProps extends WorkspaceControllers {
  /** The areas in sidebar order; the product's list by default. */
  readonly areas?: readonly AreaEntry[];
  /** The area screens; the product's table by default. */
  readonly screens?: AreaScreens;
  readonly productName?: string;
}

const currentIsoTime = () => new Date().toISOString();

export function ProductShell({
  areas = workspaceAreas,
  screens = productAreaScreens,
  productName = 'Hallwerk',
  ...controllers
}: ProductShellProps) {
  const [state, setState] = useState(initialWorkspaceState);
  const { overview } = controllers;

  const select = useCallback((areaId: string) => {
    setState((current) => selectArea(current, areaId));
  }, []);

  const navigate = useCallback(
    (jump: OverviewJumpTarget) => {
      const activation = overview?.getState().activation ?? 0;
      setState((current) => jumpFromOverview(current, areas, jump, activation));
    },
    [overview, areas],
  );

  const selection = pendingTargetFor(state, state.selectedAreaId);
  const settle = useCallback(() => {
    if (selection !== null) setState((current) => settlePending(current, selection));
  }, [selection]);

  return (
    <div className="product-shell product-shell-quendal-overview">
      <Sidebar
        areas={areas}
        selectedAreaId={state.selectedAreaId}
        productName={productName}
        onSelect={select}
        updates={controllers.updates}
      />
      {/* It scrolls on its own: focusable, so the keyboard can scroll it even when its
          content holds no enabled control (a form locked while it is saved). */}
      <div className="product-main" tabIndex={0}>
        <AreaView
          areaId={state.selectedAreaId}
          areas={areas}
          controllers={controllers}
          screens={screens}
          selection={selection}
          onSelectionSettled={settle}
          onNavigate={navigate}
          now={currentIsoTime}
        />
      </div>
    </div>
  );
}
