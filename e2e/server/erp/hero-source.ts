// A stand-in for the HERO system: a fixed set of customers, projects and
// documents, of which a few change between fetches. A run fetches the chosen
// source types and records what it created, changed or left unchanged.
import type { HeroSourceType } from '../../../client/erp';
import { canonicalJson } from '../../../client/erp';
import { seedId } from '../operations';
import { newId, type CommandContext } from './erp-command-kit';
import { sha256Hex } from './erp-files';
import type { StoredHeroObject, StoredHeroRun } from './erp-stored';

export interface HeroSourceObject {
  readonly sourceType: HeroSourceType;
  readonly sourceId: string;
  readonly displayName: string;
  readonly payload: Readonly<Record<string, string | number>>;
}

const customers = [
  ['K-10412', 'Bärbel Strauß', 'Leipzig'],
  ['K-10418', 'Wohnstift Sonnenhügel gGmbH', 'Bielefeld'],
  ['K-10433', 'Jürgen Weißhaupt', 'Würzburg'],
  ['K-10437', 'Hausverwaltung Kößler & Söhne', 'Nürnberg'],
  ['K-10451', 'Elfriede Großkopf', 'Görlitz'],
] as const;
const projects = [
  ['P-2291', 'Sitzlift Treppenhaus Strauß', 'Angebot'],
  ['P-2296', 'Plattformlift Wohnstift Haus 3', 'Montage'],
  ['P-2302', 'Wartungsvertrag Weißhaupt', 'Laufend'],
] as const;
const documents = [
  ['D-77810', 'Aufmaßprotokoll Strauß.pdf', 'Aufmaß'],
  ['D-77815', 'Übergabeprotokoll Wohnstift.pdf', 'Übergabe'],
  ['D-77821', 'Fotodokumentation Görlitz.zip', 'Fotos'],
] as const;

/** What HERO holds at the `fetch`-th fetch (one customer changes every time). */
export function heroSource(fetch: number): readonly HeroSourceObject[] {
  return [
    ...customers.map(([sourceId, displayName, city], index) => ({
      sourceType: 'customer' as const,
      sourceId,
      displayName,
      payload: { city, revision: index === fetch % customers.length ? fetch : 0 },
    })),
    ...projects.map(([sourceId, displayName, phase]) => ({
      sourceType: 'project' as const,
      sourceId,
      displayName,
      payload: { phase },
    })),
    ...documents.map(([sourceId, displayName, category]) => ({
      sourceType: 'document' as const,
      sourceId,
      displayName,
      payload: { category },
    })),
  ];
}

export const heroObjectId = (sourceId: string) => seedId(`erp:hero:${sourceId}`);

/** Fetches the chosen types: new objects unmapped, changed ones with their new hash. */
export function advanceHero(
  context: CommandContext,
  source: readonly HeroSourceObject[],
  types: readonly HeroSourceType[],
): StoredHeroRun {
  const { store, at } = context;
  let created = 0;
  let changed = 0;
  let unchanged = 0;
  const fetched = source.filter((object) => types.includes(object.sourceType));
  for (const object of fetched) {
    const id = heroObjectId(object.sourceId);
    const payloadSha256 = sha256Hex(canonicalJson(object.payload));
    const stored = store.heroObjects.get(id);
    if (stored === undefined) {
      const record: StoredHeroObject = {
        id,
        version: 1,
        createdAt: at,
        updatedAt: at,
        sourceType: object.sourceType,
        sourceId: object.sourceId,
        displayName: object.displayName,
        fetchedAt: at,
        payloadSha256,
        mapping: 'unmapped',
        contactId: null,
      };
      store.heroObjects.insert(record, store.nextSeq());
      created += 1;
    } else if (
      stored.payloadSha256 !== payloadSha256 ||
      stored.displayName !== object.displayName
    ) {
      store.heroObjects.update({
        ...stored,
        version: stored.version + 1,
        updatedAt: at,
        fetchedAt: at,
        displayName: object.displayName,
        payloadSha256,
      });
      changed += 1;
    } else {
      unchanged += 1;
    }
  }
  const run: StoredHeroRun = {
    id: newId(),
    state: 'succeeded',
    startedAt: at,
    finishedAt: at,
    fetched: fetched.length,
    created,
    changed,
    unchanged,
    errorCode: null,
  };
  store.heroRuns.insert(run, store.nextSeq());
  return run;
}
