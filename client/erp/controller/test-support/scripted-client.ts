// A stand-in for the ERP API client whose every call waits until the test
// answers it, so tests decide the order in which answers arrive.
import type { ErpWorkspaceClient } from '../erp-controller';
import type { ErpOfficeCalls } from '../office-port';

export interface ScriptedCall {
  readonly name: string;
  readonly args: readonly unknown[];
  answered: boolean;
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

type Calls = ErpWorkspaceClient & ErpOfficeCalls;

const callNames = [
  'getErpContext',
  'listErpRecords',
  'getErpRecord',
  'sendErpCommand',
  'previewErpMail',
  'previewErpInvoice',
  'getErpTemplateVersion',
  'getErpDocumentContent',
  'listOperationalContacts',
  'listOperationalWorkOrders',
  'getEmployeeOfficeAssignments',
  'listEmployeeAssignableUsers',
  'sendEmployeeOfficeCommand',
] as const satisfies readonly (keyof Calls)[];

export type ScriptedCallName = (typeof callNames)[number];

export interface ScriptedClient extends Calls {
  readonly calls: ScriptedCall[];
  /** The calls of one name, oldest first. */
  named(name: ScriptedCallName): readonly ScriptedCall[];
  /** The oldest unanswered call of the name; fails the test when there is none. */
  next(name: ScriptedCallName): ScriptedCall;
  /** Answers the oldest unanswered call of the name and lets the answer arrive. */
  answer(name: ScriptedCallName, value: unknown): Promise<void>;
  fail(name: ScriptedCallName, error: unknown): Promise<void>;
}

/** Lets every pending promise reaction run. */
export const settled = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

export function createScriptedClient(): ScriptedClient {
  const calls: ScriptedCall[] = [];
  const record =
    (name: string) =>
    (...args: unknown[]) =>
      new Promise((resolve, reject) => {
        const call: ScriptedCall = {
          name,
          args,
          answered: false,
          resolve: (value) => {
            call.answered = true;
            resolve(value);
          },
          reject: (error) => {
            call.answered = true;
            reject(error);
          },
        };
        calls.push(call);
      });
  const named = (name: ScriptedCallName) => calls.filter((call) => call.name === name);
  const next = (name: ScriptedCallName) => {
    const call = named(name).find((entry) => !entry.answered);
    if (call === undefined) throw new Error(`no unanswered ${name} call`);
    return call;
  };
  const client = Object.fromEntries(
    callNames.map((name) => [name, record(name)]),
  ) as unknown as Calls;
  return Object.assign(client, {
    calls,
    named,
    next,
    async answer(name: ScriptedCallName, value: unknown) {
      next(name).resolve(value);
      await settled();
    },
    async fail(name: ScriptedCallName, error: unknown) {
      next(name).reject(error);
      await settled();
    },
  });
}
