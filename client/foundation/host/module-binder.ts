// Drives the operations and ERP workspace controllers from the host snapshot
// and the update controller: bound to an activation, suspended with their
// drafts while the same user's session is retained, released otherwise.

import type { HostSnapshot, HostSnapshotSource } from './product-host';
import { followUpdateBlock, isSaveBlocked, subscribeBinder } from './update-block';
import type { UpdateStateSource } from './update-block';

/** The host operations of a work-holding feature controller. */
export interface ModuleHostControl {
  bindHost(activation: number): void;
  releaseHost(): void;
  suspendHost(): void;
  blockForUpdate(): void;
  updateBlockEnded(): void;
  setSaveBlocked(blocked: boolean): void;
}

export interface ModuleBinderOptions {
  readonly controller: ModuleHostControl;
  readonly host: HostSnapshotSource;
  readonly updates: UpdateStateSource;
}

export function effectiveActivation(snapshot: HostSnapshot): number {
  return snapshot.released && snapshot.activation > 0 ? snapshot.activation : 0;
}

/** Answers the function that stops both subscriptions. */
export function bindModuleToHost({ controller, host, updates }: ModuleBinderOptions): () => void {
  let saveBlocked = false;
  const followBlock = followUpdateBlock(
    () => controller.blockForUpdate(),
    () => controller.updateBlockEnded(),
  );
  let boundActivation = 0;
  let boundActor: string | null = null;
  let suspended = false;

  const onUpdate = (): void => {
    const state = updates.getState();
    const nextSaveBlocked = isSaveBlocked(state);
    if (nextSaveBlocked !== saveBlocked) {
      saveBlocked = nextSaveBlocked;
      controller.setSaveBlocked(nextSaveBlocked);
    }
    followBlock(state);
  };

  const onHost = (): void => {
    const snapshot = host.getSnapshot();
    const activation = effectiveActivation(snapshot);
    if (activation === 0) {
      if (snapshot.retaining && boundActor !== null && snapshot.actor === boundActor) {
        if (suspended && boundActivation === 0) return;
        boundActivation = 0;
        suspended = true;
        controller.suspendHost();
      } else if (boundActivation !== 0 || suspended) {
        boundActivation = 0;
        boundActor = null;
        suspended = false;
        controller.releaseHost();
      }
      return;
    }
    if (activation === boundActivation && snapshot.actor === boundActor && !suspended) return;
    // Work of one user never reaches another: release before binding a new actor.
    if (boundActor !== null && boundActor !== snapshot.actor) controller.releaseHost();
    boundActivation = activation;
    boundActor = snapshot.actor;
    suspended = false;
    controller.bindHost(activation);
  };

  return subscribeBinder(updates, onUpdate, host, onHost);
}
