import { describe, expect, it } from 'vitest';
import {
  initialUpdateState,
  type UpdateCandidate,
  type UpdateEvent,
  type UpdateState,
  type UpdateStatus,
} from './update-state';
import { transitionUpdate } from './update-transition';

const candidate: UpdateCandidate = {
  id: 'a'.repeat(32),
  currentVersion: '0.1.7',
  version: '0.1.8',
  notes: 'Neu',
};
const problem = { kind: 'code', code: 'NETWORK' } as const;

/** A ready state in `status` at generation 4, focus sequence 2. */
function at(status: UpdateStatus, extra: Partial<UpdateState> = {}): UpdateState {
  return {
    ...initialUpdateState({ port: true, versionSource: true }),
    status,
    generation: 4,
    focusSequence: 2,
    focus: { sequence: 2, target: 'primary' },
    ...extra,
  };
}

const idle = at({ kind: 'idle' });
const checking = at({ kind: 'checking' });
const available = at({ kind: 'available', candidate }, { offeredVersion: '0.1.8', notes: 'Neu' });
const downloading = at(
  { kind: 'downloading', candidate, progress: null },
  { offeredVersion: '0.1.8' },
);
const downloaded = at({ kind: 'downloaded', candidate }, { offeredVersion: '0.1.8' });
const installing = at({ kind: 'installing', candidate }, { offeredVersion: '0.1.8' });
const restartRequired = at({ kind: 'restart-required', version: '0.1.8' });
const restarting = at({ kind: 'restarting', version: '0.1.8' });
const failedCheck = at({ kind: 'failed', stage: 'check', problem });
const disposed = at({ kind: 'idle' }, { lifecycle: 'disposed' });
const blockInstall = { action: 'install', reasons: ['UNSAVED_WORK'] } as const;

type Case = readonly [
  name: string,
  state: UpdateState,
  event: UpdateEvent,
  expected: Partial<UpdateState> | 'same',
];

const focusNotice = { focus: { sequence: 3, target: 'notice' }, focusSequence: 3 } as const;
const focusPrimary = { focus: { sequence: 3, target: 'primary' }, focusSequence: 3 } as const;

const cases: readonly Case[] = [
  // check
  [
    'check from idle',
    idle,
    { type: 'check-requested' },
    { status: { kind: 'checking' }, generation: 5 },
  ],
  [
    'check from available clears the offer and the block',
    { ...available, safetyBlock: blockInstall },
    { type: 'check-requested' },
    {
      status: { kind: 'checking' },
      offeredVersion: null,
      notes: null,
      safetyBlock: null,
      generation: 5,
    },
  ],
  [
    'check from a failure',
    failedCheck,
    { type: 'check-requested' },
    { status: { kind: 'checking' }, generation: 5 },
  ],
  ['no check while checking', checking, { type: 'check-requested' }, 'same'],
  ['no check while downloading', downloading, { type: 'check-requested' }, 'same'],
  ['no check from downloaded', downloaded, { type: 'check-requested' }, 'same'],
  ['no check from restart-required', restartRequired, { type: 'check-requested' }, 'same'],
  ['no check when unavailable', at({ kind: 'unavailable' }), { type: 'check-requested' }, 'same'],
  ['no check when disposed', disposed, { type: 'check-requested' }, 'same'],
  [
    'nothing newer',
    checking,
    { type: 'check-succeeded', generation: 4, candidate: null },
    { status: { kind: 'current' }, ...focusPrimary },
  ],
  [
    'a candidate',
    checking,
    { type: 'check-succeeded', generation: 4, candidate },
    {
      status: { kind: 'available', candidate },
      offeredVersion: '0.1.8',
      notes: 'Neu',
      ...focusPrimary,
    },
  ],
  ['a stale answer', checking, { type: 'check-succeeded', generation: 3, candidate }, 'same'],
  [
    'a failed check',
    checking,
    { type: 'check-failed', generation: 4, problem },
    { status: { kind: 'failed', stage: 'check', problem }, ...focusNotice },
  ],
  [
    'a failure after disposal',
    { ...checking, lifecycle: 'disposed' },
    { type: 'check-failed', generation: 4, problem },
    'same',
  ],
  // download
  [
    'download',
    available,
    { type: 'download-requested' },
    { status: { kind: 'downloading', candidate, progress: null }, generation: 5 },
  ],
  ['no download while checking', checking, { type: 'download-requested' }, 'same'],
  [
    'progress',
    downloading,
    { type: 'download-progress', generation: 4, progress: { receivedBytes: 5, totalBytes: 10 } },
    { status: { kind: 'downloading', candidate, progress: { receivedBytes: 5, totalBytes: 10 } } },
  ],
  [
    'fewer bytes than before',
    at({ kind: 'downloading', candidate, progress: { receivedBytes: 6, totalBytes: 10 } }),
    { type: 'download-progress', generation: 4, progress: { receivedBytes: 5, totalBytes: 10 } },
    'same',
  ],
  [
    'another total after a known one',
    at({ kind: 'downloading', candidate, progress: { receivedBytes: 6, totalBytes: 10 } }),
    { type: 'download-progress', generation: 4, progress: { receivedBytes: 7, totalBytes: 12 } },
    'same',
  ],
  [
    'a first total after reports without one',
    at({ kind: 'downloading', candidate, progress: { receivedBytes: 6, totalBytes: null } }),
    { type: 'download-progress', generation: 4, progress: { receivedBytes: 7, totalBytes: 12 } },
    { status: { kind: 'downloading', candidate, progress: { receivedBytes: 7, totalBytes: 12 } } },
  ],
  [
    'a total below the received bytes',
    downloading,
    { type: 'download-progress', generation: 4, progress: { receivedBytes: 7, totalBytes: 6 } },
    'same',
  ],
  [
    'a fractional count',
    downloading,
    {
      type: 'download-progress',
      generation: 4,
      progress: { receivedBytes: 0.5, totalBytes: null },
    },
    'same',
  ],
  [
    'download done',
    downloading,
    { type: 'download-succeeded', generation: 4 },
    { status: { kind: 'downloaded', candidate }, ...focusPrimary },
  ],
  [
    'download failed',
    downloading,
    { type: 'download-failed', generation: 4, problem },
    { status: { kind: 'failed', stage: 'download', problem }, ...focusNotice },
  ],
  // install
  [
    'install',
    { ...downloaded, safetyBlock: blockInstall },
    { type: 'install-started' },
    { status: { kind: 'installing', candidate }, safetyBlock: null, generation: 5 },
  ],
  ['no install from available', available, { type: 'install-started' }, 'same'],
  [
    'installed',
    installing,
    { type: 'install-succeeded', generation: 4 },
    { status: { kind: 'restart-required', version: '0.1.8' }, ...focusPrimary },
  ],
  [
    'installed without an offered version',
    { ...installing, offeredVersion: null },
    { type: 'install-succeeded', generation: 4 },
    'same',
  ],
  [
    'install failed',
    installing,
    { type: 'install-failed', generation: 4, problem },
    { status: { kind: 'failed', stage: 'install', problem }, ...focusNotice },
  ],
  // restart
  [
    'restart',
    restartRequired,
    { type: 'restart-started' },
    { status: { kind: 'restarting', version: '0.1.8' }, generation: 5 },
  ],
  [
    'restart failed',
    restarting,
    { type: 'restart-failed', generation: 4, problem },
    {
      status: { kind: 'restart-required', version: '0.1.8' },
      manualRestartRequired: true,
      safetyBlock: null,
      ...focusNotice,
    },
  ],
  [
    'a stale restart failure',
    restarting,
    { type: 'restart-failed', generation: 3, problem },
    'same',
  ],
  // safety
  [
    'a safety block',
    downloaded,
    { type: 'safety-blocked', action: 'install', reasons: ['UNSAVED_WORK'] },
    { status: downloaded.status, safetyBlock: blockInstall, ...focusNotice },
  ],
  [
    'no safety block while busy',
    installing,
    { type: 'safety-blocked', action: 'install', reasons: ['UNKNOWN'] },
    'same',
  ],
  [
    'an aborted install',
    installing,
    { type: 'operation-aborted', generation: 4, action: 'install', reasons: ['UNKNOWN'] },
    {
      status: { kind: 'downloaded', candidate },
      safetyBlock: { action: 'install', reasons: ['UNKNOWN'] },
      ...focusNotice,
    },
  ],
  [
    'an aborted restart',
    restarting,
    { type: 'operation-aborted', generation: 4, action: 'restart', reasons: ['UNKNOWN'] },
    {
      status: { kind: 'restart-required', version: '0.1.8' },
      safetyBlock: { action: 'restart', reasons: ['UNKNOWN'] },
      ...focusNotice,
    },
  ],
  [
    'an abort of the other action',
    installing,
    { type: 'operation-aborted', generation: 4, action: 'restart', reasons: ['UNKNOWN'] },
    'same',
  ],
  [
    'a stale abort',
    installing,
    { type: 'operation-aborted', generation: 3, action: 'install', reasons: ['UNKNOWN'] },
    'same',
  ],
  // running version
  ['a version query', idle, { type: 'running-version-requested' }, { versionSequence: 1 }],
  [
    'the latest answer',
    at({ kind: 'idle' }, { versionSequence: 2 }),
    { type: 'running-version-succeeded', sequence: 2, version: '0.1.7' },
    { runningVersion: { kind: 'known', version: '0.1.7' } },
  ],
  [
    'an older answer',
    at({ kind: 'idle' }, { versionSequence: 2 }),
    { type: 'running-version-succeeded', sequence: 1, version: '0.1.6' },
    'same',
  ],
  [
    'a failed query',
    at({ kind: 'idle' }, { versionSequence: 2 }),
    { type: 'running-version-failed', sequence: 2 },
    { runningVersion: { kind: 'unavailable' } },
  ],
  ['no query when disposed', disposed, { type: 'running-version-requested' }, 'same'],
  // disposal
  ['dispose', downloading, { type: 'disposed' }, { lifecycle: 'disposed', focus: null }],
  ['dispose twice', disposed, { type: 'disposed' }, 'same'],
];

describe('update transition', () => {
  it.each(cases)('%s', (_name, state, event, expected) => {
    const next = transitionUpdate(state, event);
    if (expected === 'same') expect(next).toBe(state);
    else expect(next).toEqual({ ...state, ...expected });
  });
});
