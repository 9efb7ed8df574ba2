// Drives the imported-data archive from the host snapshot and the update
// controller. The archive holds no work: it is bound or released, never suspended.

import { effectiveActivation } from './module-binder';
import type { HostSnapshotSource } from './product-host';
import { followUpdateBlock, subscribeBinder } from './update-block';
import type { UpdateBlock, UpdateStateSource } from './update-block';

/** The host operations of the archive controller. */
export interface ArchiveHostControl {
  bindHost(activation: number): void;
  releaseHost(): void;
  blockForUpdate(block: UpdateBlock): void;
  updateBlockEnded(): void;
}

export interface ArchiveBinderOptions {
  readonly controller: ArchiveHostControl;
  readonly host: HostSnapshotSource;
  readonly updates: UpdateStateSource;
}

/** Answers the function that stops both subscriptions. */
export function bindArchiveToHost({ controller, host, updates }: ArchiveBinderOptions): () => void {
  let activation = 0;
  const followBlock = followUpdateBlock(
    (block) => controller.blockForUpdate(block),
    () => controller.updateBlockEnded(),
  );
  const onUpdate = (): void => followBlock(updates.getState());

  const onHost = (): void => {
    const next = effectiveActivation(host.getSnapshot());
    if (next === activation) return;
    activation = next;
    if (next === 0) controller.releaseHost();
    else controller.bindHost(next);
  };

  return subscribeBinder(updates, onUpdate, host, onHost);
}
