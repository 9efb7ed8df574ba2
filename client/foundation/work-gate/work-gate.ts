// The one place that knows whether unsaved or in-flight work exists. Installing
// an update or restarting needs a lease that any relevant change invalidates;
// anything the gate cannot account for blocks both with UNKNOWN.

import { isObjectValue, readNonEmptyText, readOwnMember } from '../contract';

export type WorkKind = 'draft' | 'write' | 'auth';
export type WorkReason = 'UNSAVED_WORK' | 'WRITE_PENDING' | 'AUTH_TRANSITION' | 'UNKNOWN';
export type SafetyAction = 'install' | 'restart';

export interface WorkParticipant {
  readonly id: string;
  /** Whether it may claim `draft` and `write` work; everyone may claim `auth`. */
  readonly holdsWork: boolean;
}

export interface WorkRequest {
  readonly participantId: string;
  readonly kind: WorkKind;
  /** Granted even while a lease is held, which then becomes invalid. */
  readonly required?: boolean;
}

export interface WorkClaim {
  /** Ends the claim; later calls do nothing. */
  end(): void;
}

export interface WorkSafetyLease {
  readonly action: SafetyAction;
  stillValid(): boolean;
  release(): void;
}

export type WorkSafetyResult =
  | { readonly kind: 'blocked'; readonly reasons: readonly WorkReason[] }
  | { readonly kind: 'acquired'; readonly lease: WorkSafetyLease };

export interface WorkSafety {
  acquire(action: SafetyAction): WorkSafetyResult;
}

export interface NativeGuard {
  allows(action: SafetyAction): boolean;
}

export interface WorkGate {
  /** Answers the function that unregisters this very registration (once). */
  register(participant: WorkParticipant): () => void;
  /** A claim handle, or null when refused. */
  begin(request: WorkRequest): WorkClaim | null;
  invalidate(reason: string): void;
  readonly workSafety: WorkSafety;
  readonly nativeGuard: NativeGuard;
}

const REASON_OF_KIND: Readonly<Record<WorkKind, WorkReason>> = {
  draft: 'UNSAVED_WORK',
  write: 'WRITE_PENDING',
  auth: 'AUTH_TRANSITION',
};

interface ParticipantRecord {
  readonly id: string;
  readonly holdsWork: boolean;
}

interface OpenClaim {
  readonly owner: ParticipantRecord;
  readonly kind: WorkKind;
}

interface LeaseRecord {
  readonly action: SafetyAction;
  readonly epoch: number;
  released: boolean;
}

function isWorkKind(value: unknown): value is WorkKind {
  return value === 'draft' || value === 'write' || value === 'auth';
}

function isSafetyAction(value: unknown): value is SafetyAction {
  return value === 'install' || value === 'restart';
}

function readParticipant(value: unknown): ParticipantRecord | null {
  const id = readNonEmptyText(value, 'id');
  const holdsWork = readOwnMember(value, 'holdsWork');
  if (id === null || holdsWork.kind !== 'value' || typeof holdsWork.value !== 'boolean') {
    return null;
  }
  return Object.freeze({ id, holdsWork: holdsWork.value });
}

function readRequest(
  value: unknown,
): { participantId: string; kind: WorkKind; required: boolean } | null {
  if (!isObjectValue(value)) return null;
  const participantId = readNonEmptyText(value, 'participantId');
  const kind = readOwnMember(value, 'kind');
  const required = readOwnMember(value, 'required');
  if (participantId === null || kind.kind !== 'value' || !isWorkKind(kind.value)) return null;
  if (required.kind === 'unreadable') return null;
  if (required.kind === 'absent' || required.value === undefined) {
    return { participantId, kind: kind.value, required: false };
  }
  if (typeof required.value !== 'boolean') return null;
  return { participantId, kind: kind.value, required: required.value };
}

const NO_OP = (): void => {};

export function createWorkGate(): WorkGate {
  const participants = new Map<string, ParticipantRecord>();
  // Insertion order is the order of claiming, which the reasons list follows.
  const claims = new Map<symbol, OpenClaim>();
  let faults = 0;
  let epoch = 0;
  let current: LeaseRecord | null = null;

  const fault = (): void => {
    faults += 1;
    epoch += 1;
  };

  const leaseHeld = (): boolean => current !== null && !current.released;

  const reasons = (): WorkReason[] => {
    const list: WorkReason[] = [];
    const add = (reason: WorkReason): void => {
      if (!list.includes(reason)) list.push(reason);
    };
    if (faults > 0) add('UNKNOWN');
    for (const claim of claims.values()) {
      // A claim whose owner was replaced or removed can no longer be accounted for.
      add(
        participants.get(claim.owner.id) === claim.owner ? REASON_OF_KIND[claim.kind] : 'UNKNOWN',
      );
    }
    return list;
  };

  const register = (participant: WorkParticipant): (() => void) => {
    const record = readParticipant(participant);
    if (record === null) {
      fault();
      return NO_OP;
    }
    if (participants.has(record.id)) epoch += 1;
    participants.set(record.id, record);
    let done = false;
    return () => {
      if (done) return;
      done = true;
      if (participants.get(record.id) === record) {
        participants.delete(record.id);
        epoch += 1;
      }
    };
  };

  const begin = (request: WorkRequest): WorkClaim | null => {
    const read = readRequest(request);
    const owner = read === null ? undefined : participants.get(read.participantId);
    if (read === null || owner === undefined || (read.kind !== 'auth' && !owner.holdsWork)) {
      fault();
      return null;
    }
    if (leaseHeld()) {
      // No new work may start during an installation or restart unless it must;
      // work that must start stops the installation instead.
      if (!read.required) return null;
      epoch += 1;
    }
    const token = Symbol('work-claim');
    claims.set(token, Object.freeze({ owner, kind: read.kind }));
    return Object.freeze({
      end: () => {
        claims.delete(token);
      },
    });
  };

  const invalidate = (reason: string): void => {
    if (typeof reason !== 'string') {
      fault();
      return;
    }
    epoch += 1;
  };

  const blocked = (list: readonly WorkReason[]): WorkSafetyResult =>
    Object.freeze({ kind: 'blocked', reasons: Object.freeze([...list]) });

  const acquire = (action: SafetyAction): WorkSafetyResult => {
    if (!isSafetyAction(action)) {
      fault();
      return blocked(['UNKNOWN']);
    }
    if (leaseHeld()) return blocked(['UNKNOWN']);
    const list = reasons();
    if (list.length > 0) return blocked(list);
    const record: LeaseRecord = { action, epoch, released: false };
    current = record;
    const lease: WorkSafetyLease = Object.freeze({
      action,
      stillValid: () => !record.released && record.epoch === epoch,
      release: () => {
        if (record.released) return;
        record.released = true;
        if (current === record) current = null;
      },
    });
    return Object.freeze({ kind: 'acquired', lease });
  };

  const allows = (action: SafetyAction): boolean => {
    if (!isSafetyAction(action)) {
      fault();
      return false;
    }
    return (
      current !== null && !current.released && current.action === action && current.epoch === epoch
    );
  };

  return Object.freeze({
    register,
    begin,
    invalidate,
    workSafety: Object.freeze({ acquire }),
    nativeGuard: Object.freeze({ allows }),
  });
}
