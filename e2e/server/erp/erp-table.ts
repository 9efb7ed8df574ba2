// One collection of the ERP store: records by id, each with the sequence
// number of its insertion. Lists page by that number, which never changes,
// so a record created or changed while someone pages never shows twice.

export interface ErpRow<T> {
  readonly seq: number;
  readonly record: T;
}

export interface TablePage<T> {
  readonly rows: readonly ErpRow<T>[];
  /** Whether matching rows follow the last one. */
  readonly more: boolean;
}

export class ErpTable<T extends { readonly id: string }> {
  readonly #rows = new Map<string, ErpRow<T>>();
  #ordered: readonly ErpRow<T>[] | null = null;

  get size(): number {
    return this.#rows.size;
  }

  get(id: string): T | undefined {
    return this.#rows.get(id)?.record;
  }

  has(id: string): boolean {
    return this.#rows.has(id);
  }

  insert(record: T, seq: number): T {
    if (this.#rows.has(record.id)) throw new Error(`record ${record.id} exists already`);
    this.#rows.set(record.id, { seq, record });
    this.#ordered = null;
    return record;
  }

  /** Replaces a stored record; its place in the lists stays. */
  update(record: T): T {
    const row = this.#rows.get(record.id);
    if (row === undefined) throw new Error(`no record ${record.id}`);
    this.#rows.set(record.id, { seq: row.seq, record });
    this.#ordered = null;
    return record;
  }

  /** Removes a record (only the controls do this: settings of a fresh installation). */
  delete(id: string): boolean {
    this.#ordered = null;
    return this.#rows.delete(id);
  }

  /** All rows, oldest insertion first. */
  rows(): readonly ErpRow<T>[] {
    this.#ordered ??= [...this.#rows.values()].sort((a, b) => a.seq - b.seq);
    return this.#ordered;
  }

  records(): readonly T[] {
    return this.rows().map((row) => row.record);
  }

  /** Up to `limit` matching rows after the row with sequence `after`, in the given direction. */
  page(
    matches: (record: T) => boolean,
    limit: number,
    after: number | null,
    newestFirst: boolean,
  ): TablePage<T> {
    const rows = this.rows();
    const picked: ErpRow<T>[] = [];
    const count = rows.length;
    for (let step = 0; step < count; step += 1) {
      const row = rows[newestFirst ? count - 1 - step : step];
      if (row === undefined) continue;
      if (after !== null && (newestFirst ? row.seq >= after : row.seq <= after)) continue;
      if (!matches(row.record)) continue;
      if (picked.length === limit) return { rows: picked, more: true };
      picked.push(row);
    }
    return { rows: picked, more: false };
  }
}
