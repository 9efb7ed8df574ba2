// Which screen each area shows. Feature screens plug in by filling their row
// of `areaScreens`; a row left empty shows the area's idle text instead.
import type { ComponentType } from 'react';
import { ArchiveScreen } from '../archive';
import { ErpAreaScreen } from '../erp';
import { OperationsScreen } from '../operations';
import { UpdateScreen } from '../updates';
import { OverviewScreen } from './overview';
import type {
  ArchiveControllerView,
  ErpWorkspaceControllerView,
  OperationsControllerView,
  OverviewControllerView,
  UpdateControllerView,
} from './area-controllers';
import { erpAreaPrefix, findArea, type AreaEntry } from './areas';
import type { OverviewJumpTarget, SelectionTarget } from './workspace-state';

export interface OverviewScreenProps {
  readonly controller: OverviewControllerView;
  readonly onNavigate: (target: OverviewJumpTarget) => void;
  /** The current time as an ISO timestamp. */
  readonly now: string;
}

export interface OperationsScreenProps {
  readonly controller: OperationsControllerView;
}

export interface ErpAreaScreenProps {
  readonly controller: ErpWorkspaceControllerView;
  /** The ERP area name: the area id without the `erp-` prefix. */
  readonly area: string;
  /** The overview's selection for this area, until the screen reports it settled. */
  readonly selection: SelectionTarget | null;
  readonly onSelectionSettled: () => void;
}

export interface ArchiveScreenProps {
  readonly controller: ArchiveControllerView;
}

export interface UpdateScreenProps {
  readonly controller: UpdateControllerView;
}

type Row<Props> = ComponentType<Props> | null;

export interface AreaScreens {
  readonly overview: Row<OverviewScreenProps>;
  readonly operations: Row<OperationsScreenProps>;
  readonly erp: Row<ErpAreaScreenProps>;
  readonly archive: Row<ArchiveScreenProps>;
  readonly updates: Row<UpdateScreenProps>;
}

export type AreaScreenKind = keyof AreaScreens;

/** The product's area screens. */
export const areaScreens: AreaScreens = {
  overview: OverviewScreen,
  operations: OperationsScreen,
  erp: ErpAreaScreen,
  archive: ArchiveScreen,
  updates: UpdateScreen,
};

const fixedAreaScreens: Readonly<Record<string, AreaScreenKind>> = {
  overview: 'overview',
  operations: 'operations',
  quendal: 'archive',
  updates: 'updates',
};

/** The screen for an area id, or null for an area that has none (the unavailable view). */
export function screenKindOf(areaId: string, areas: readonly AreaEntry[]): AreaScreenKind | null {
  const fixed = Object.hasOwn(fixedAreaScreens, areaId) ? fixedAreaScreens[areaId] : undefined;
  if (fixed !== undefined) return fixed;
  if (areaId.startsWith(erpAreaPrefix) && findArea(areas, areaId) !== undefined) return 'erp';
  return null;
}
