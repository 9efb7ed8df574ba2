// Test time for controllers with a monotonic clock and one-shot timers: the
// timers fire only when the test lets time pass, in due order, ties in the
// order they were set.

interface Task {
  readonly due: number;
  readonly order: number;
  readonly callback: () => void;
}

export class ManualTime {
  mono: number;
  #tasks: Task[] = [];
  #order = 0;

  constructor(start = 1_000_000) {
    this.mono = start;
  }

  readonly monotonic = () => this.mono;
  readonly scheduler = {
    schedule: (callback: () => void, delayMs: number) => {
      const task: Task = { due: this.mono + delayMs, order: this.#order++, callback };
      this.#tasks.push(task);
      return () => {
        this.#tasks = this.#tasks.filter((entry) => entry !== task);
      };
    },
  };

  get pendingTasks(): number {
    return this.#tasks.length;
  }

  /** Lets `ms` pass, firing every timer when it is due. */
  elapse(ms: number): void {
    const target = this.mono + ms;
    for (;;) {
      const task = this.#tasks
        .filter((entry) => entry.due <= target)
        .sort((a, b) => a.due - b.due || a.order - b.order)[0];
      if (task === undefined) break;
      this.#tasks = this.#tasks.filter((entry) => entry !== task);
      this.mono = Math.max(this.mono, task.due);
      task.callback();
    }
    this.mono = target;
  }
}
