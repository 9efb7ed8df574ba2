// The access controller wired to the real ERP API client, the real work gate
// and the scripted test ERP server on loopback, with a wall clock, a
// monotonic clock and a scheduler that the test moves by hand.
import {
  startTestServer,
  type TestServer,
  type TestServerOptions,
} from '../../../../e2e/server/test-server';
import { ErpApiClient, extendErpApiClient } from '../../../foundation/api';
import { createWorkGate, type WorkGate } from '../../../foundation/work-gate';
import { sessionCalls, type SessionCalls } from '../../session-calls';
import { createAccessController, type AccessController } from '../access-controller';

interface Task {
  readonly due: number;
  readonly order: number;
  readonly callback: () => void;
}

/**
 * Wall and monotonic time of the page, plus the server clock. Awake, all
 * three move together; asleep, the monotonic clock stands still.
 */
export class ManualTime {
  wall = Date.parse('2026-03-02T08:00:00.000Z');
  mono = 5_000_000;
  #tasks: Task[] = [];
  #order = 0;

  constructor(private readonly server: TestServer) {}

  readonly clock = { now: () => this.wall };
  readonly monotonic = () => this.mono;
  readonly scheduler = {
    schedule: (callback: () => void, delayMs: number) => {
      const task: Task = { due: this.wall + delayMs, order: this.#order++, callback };
      this.#tasks.push(task);
      return () => {
        this.#tasks = this.#tasks.filter((entry) => entry !== task);
      };
    },
  };

  get pendingTasks(): number {
    return this.#tasks.length;
  }

  #nextDue(limit: number): Task | undefined {
    return this.#tasks
      .filter((task) => task.due <= limit)
      .sort((a, b) => a.due - b.due || a.order - b.order)[0];
  }

  #run(task: Task): void {
    this.#tasks = this.#tasks.filter((entry) => entry !== task);
    task.callback();
  }

  /** Lets `ms` pass awake, firing every timer when it is due. */
  elapse(ms: number): void {
    const target = this.wall + ms;
    for (let task = this.#nextDue(target); task !== undefined; task = this.#nextDue(target)) {
      this.#move(Math.max(0, task.due - this.wall), true);
      this.#run(task);
    }
    this.#move(target - this.wall, true);
  }

  /** The machine sleeps for `ms`: wall and server time pass, monotonic does not; then timers fire late. */
  sleep(ms: number): void {
    this.#move(ms, false);
    for (let task = this.#nextDue(this.wall); task !== undefined; task = this.#nextDue(this.wall)) {
      this.#run(task);
    }
  }

  #move(ms: number, awake: boolean): void {
    this.wall += ms;
    if (awake) this.mono += ms;
    this.server.clock.advance(ms);
  }
}

export type AccessTestClient = ErpApiClient & SessionCalls;

export interface AccessFixture {
  readonly server: TestServer;
  readonly client: AccessTestClient;
  readonly gate: WorkGate;
  readonly time: ManualTime;
  readonly access: AccessController;
  close(): Promise<void>;
}

export async function startAccessFixture(
  serverOptions: TestServerOptions = {},
): Promise<AccessFixture> {
  const server = await startTestServer({ tls: false, ...serverOptions });
  const client = extendErpApiClient(new ErpApiClient({ baseUrl: server.url }), sessionCalls);
  const gate = createWorkGate();
  gate.register({ id: 'access', holdsWork: false });
  const time = new ManualTime(server);
  const access = createAccessController({
    client,
    gate,
    clock: time.clock,
    monotonic: time.monotonic,
    scheduler: time.scheduler,
  });
  access.start();
  return {
    server,
    client,
    gate,
    time,
    access,
    close: async () => {
      access.stop();
      await server.close();
    },
  };
}

export const demo = { email: 'demo@hallwerk.example', password: 'hallwerk-demo' } as const;
export const monteur = { email: 'monteur@hallwerk.example', password: 'hallwerk-monteur' } as const;
