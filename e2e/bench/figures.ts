// Bench figures printed beside their goals, as one table per bench: the
// desktop bench (e2e/desktop/bench.ts) reports through this, and a feature
// bench (e2e/bench/<feature>*.bench.ts) may do the same.

export interface Goal {
  /** The figure meets its goal at or below this value. */
  readonly atMost?: number;
  /** The figure meets its goal at or above this value. */
  readonly atLeast?: number;
}

export interface Figure {
  readonly name: string;
  readonly value: number;
  /** Unit written after value and goal, for example "ms", "MiB", "×". */
  readonly unit?: string;
  /** Decimal places of value and goal (default 0). */
  readonly digits?: number;
  /** No goal: the figure is shown for information. */
  readonly goal?: Goal;
  /** Measured detail after the verdict, for example the two sides of a ratio. */
  readonly detail?: string;
}

/** Whether the figure meets its goal; null without a goal. */
function meetsGoal(figure: Figure): boolean | null {
  const { goal, value } = figure;
  if (goal === undefined) return null;
  return (
    (goal.atMost === undefined || value <= goal.atMost) &&
    (goal.atLeast === undefined || value >= goal.atLeast)
  );
}

function amount(value: number, figure: Figure): string {
  const text = value.toFixed(figure.digits ?? 0);
  return figure.unit === undefined ? text : `${text} ${figure.unit}`;
}

function goalText(figure: Figure): string {
  const { goal } = figure;
  if (goal === undefined) return '—';
  const parts: string[] = [];
  if (goal.atMost !== undefined) parts.push(`≤ ${amount(goal.atMost, figure)}`);
  if (goal.atLeast !== undefined) parts.push(`≥ ${amount(goal.atLeast, figure)}`);
  return parts.join(' and ');
}

/** The figures as a table: name, value, goal, verdict and detail. */
export function formatFigures(title: string, figures: readonly Figure[]): string {
  const rows = figures.map((figure) => {
    const met = meetsGoal(figure);
    return [
      figure.name,
      amount(figure.value, figure),
      goalText(figure),
      met === null ? '' : met ? 'met' : 'MISSED',
      figure.detail ?? '',
    ];
  });
  const header = ['figure', 'value', 'goal', '', 'measured'];
  const widths = header.map((_, column) =>
    Math.max(...[header, ...rows].map((row) => (row[column] ?? '').length)),
  );
  const line = (row: readonly string[]) =>
    row
      .map((cell, column) => cell.padEnd(widths[column] ?? 0))
      .join('  ')
      .trimEnd();
  return [title, '', line(header), ...rows.map(line)].join('\n');
}

export function median(values: readonly number[]): number {
  if (values.length === 0) return Number.NaN;
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 === 1
    ? (sorted[middle] as number)
    : ((sorted[middle - 1] as number) + (sorted[middle] as number)) / 2;
}

/** The q-quantile of the samples (nearest rank below). */
export function quantile(samples: readonly number[], q: number): number {
  const sorted = [...samples].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))] ?? Number.NaN;
}

/** Median and 95th percentile of timings in milliseconds, each against its goal if it has one. */
export function timings(
  name: string,
  samples: readonly number[],
  goals: { readonly median: number; readonly p95?: number },
): Figure[] {
  const p95: Figure = {
    name: `${name}, p95`,
    value: quantile(samples, 0.95),
    unit: 'ms',
    digits: 1,
  };
  return [
    {
      name: `${name}, median of ${samples.length}`,
      value: quantile(samples, 0.5),
      unit: 'ms',
      digits: 1,
      goal: { atMost: goals.median },
    },
    goals.p95 === undefined ? p95 : { ...p95, goal: { atMost: goals.p95 } },
  ];
}

export function printFigures(title: string, figures: readonly Figure[]): void {
  console.log(`\n${formatFigures(title, figures)}`);
}
