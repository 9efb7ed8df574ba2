// Saving a document the page made, in the real window: a blob download of
// the page goes to the save dialog with its file name and is written only
// where the user chose; cancelling writes nothing; any other download is
// refused. The automation build answers the dialog through a test seam
// (HALLWERK_AUTOMATION_SAVE_DIALOG); without it the real dialog shows.
import { execFile } from 'node:child_process';
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildDir, WebDriver, type DesktopSession } from './webdriver';
import { namedWindows } from './x11';

const work = mkdtempSync(join(tmpdir(), 'hallwerk-save-'));
const home = join(work, 'home');
const answers = join(work, 'answers');
const sleep = (ms: number) => new Promise((done) => setTimeout(done, ms));

async function until(condition: () => boolean | Promise<boolean>, what: string): Promise<void> {
  const end = Date.now() + 15_000;
  while (!(await condition())) {
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(50);
  }
}

const asked = (): string[] =>
  existsSync(join(answers, 'asked'))
    ? readFileSync(join(answers, 'asked'), 'utf8').split('\n').filter(Boolean)
    : [];

/** Offers a link as the document viewer does: "{name} speichern" over a blob of the page. */
async function offer(session: DesktopSession, name: string, bytes: number[]): Promise<void> {
  await session.execute(
    `document.getElementById('save-link')?.remove();
     const link = document.createElement('a');
     link.id = 'save-link';
     link.textContent = arguments[0] + ' speichern';
     link.download = arguments[0];
     link.href = URL.createObjectURL(new Blob([new Uint8Array(arguments[1])], { type: 'application/pdf' }));
     link.style.cssText = 'position:fixed;top:8px;left:8px;z-index:99999;background:#fff;padding:4px';
     document.body.append(link);`,
    [name, bytes],
  );
}

let driver: WebDriver;
let session: DesktopSession;

beforeAll(async () => {
  for (const dir of [home, answers]) await promisify(execFile)('mkdir', ['-p', dir]);
  driver = await WebDriver.start({
    env: { HOME: home, XDG_RUNTIME_DIR: work, HALLWERK_AUTOMATION_SAVE_DIALOG: answers },
  });
  session = await driver.newSession();
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
  rmSync(work, { recursive: true, force: true });
});

// A few bytes of a PDF, with bytes that are not text.
const pdf = [0x25, 0x50, 0x44, 0x46, 0x2d, 0x31, 0x2e, 0x37, 0x0a, 0xe4, 0xf6, 0xfc, 0xdf];

describe('saving a document the page made', () => {
  it('saves a blob download where the user chose, under its suggested name', async () => {
    writeFileSync(join(answers, 'answer'), 'save');
    const name = 'Angebot Müller & Söhne 2026-0142.pdf';
    await offer(session, name, pdf);
    await session.click('#save-link');
    await until(() => existsSync(join(answers, name)), 'the saved document');
    expect(asked()).toEqual([name]);
    await until(
      () => readFileSync(join(answers, name)).equals(Buffer.from(pdf)),
      'all of its bytes',
    );
    // Nothing but the chosen file lands beside it.
    expect(readdirSync(answers).sort()).toEqual([name, 'answer', 'asked'].sort());
  });

  it('writes nothing when the user cancels', async () => {
    writeFileSync(join(answers, 'answer'), 'cancel');
    const name = 'Rechnung RE-2026-0815.pdf';
    await offer(session, name, pdf);
    await session.click('#save-link');
    await until(() => asked().includes(name), 'the dialog');
    await sleep(500);
    expect(existsSync(join(answers, name))).toBe(false);
  });

  it('keeps a name that would be a path to one file name', async () => {
    writeFileSync(join(answers, 'answer'), 'save');
    await offer(session, '../../Lieferschein.pdf', pdf);
    await session.click('#save-link');
    await until(() => asked().length === 3, 'the dialog');
    const proposed = asked()[2] ?? '';
    expect(proposed).not.toContain('/');
    await until(() => existsSync(join(answers, proposed)), 'the saved document');
  });

  it('refuses every download that is not a blob of the page', async () => {
    writeFileSync(join(answers, 'answer'), 'save');
    const before = asked().length;
    await session.execute(
      `[['own-file', '/index.html'], ['foreign', 'https://localhost:9/x.pdf']].forEach(([id, href], i) => {
         const link = document.createElement('a');
         link.id = id;
         link.href = href;
         link.download = id + '.pdf';
         link.textContent = id;
         link.style.cssText = 'position:fixed;left:8px;z-index:99999;background:#fff;top:' + (60 + 40 * i) + 'px';
         document.body.append(link);
       });`,
    );
    await session.click('#own-file');
    await session.click('#foreign');
    await sleep(1500);
    expect(asked().length).toBe(before);
    expect(
      readdirSync(answers).filter((f) => f.startsWith('own-file') || f.startsWith('foreign')),
    ).toEqual([]);
    expect(await session.url()).toBe('app://localhost/index.html');
  });
});

describe('the real save dialog', () => {
  const recentList = '.local/share/recently-used.xbel';

  it('shows with the suggested name when no test seam answers', async () => {
    const plain = await WebDriver.start({ env: { HOME: home, XDG_RUNTIME_DIR: work } });
    try {
      const window = await plain.newSession();
      try {
        await offer(window, 'Wartungsprotokoll Treppenlift.pdf', pdf);
        await window.click('#save-link');
        await until(
          async () => (await namedWindows()).some((w) => w.name === 'Dokument speichern'),
          'the save dialog',
        );
        await sleep(500);
        await promisify(execFile)('import', [
          '-window',
          'root',
          join(buildDir(), 'desktop-save-dialog.png'),
        ]);
      } finally {
        await window.close();
      }
    } finally {
      await plain.stop();
    }
    // The dialog went with the window and nothing was saved. GTK's own dialog
    // keeps its folder for bookmarks and an (empty) recent-files list.
    const gtkOwn = ['.config', '.config/gtk-3.0', '.local', '.local/share', recentList];
    const files = readdirSync(home, { recursive: true }).map(String);
    expect(files.filter((file) => !gtkOwn.includes(file))).toEqual([]);
    if (files.includes(recentList)) {
      expect(readFileSync(join(home, recentList), 'utf8')).not.toContain('<bookmark ');
    }
  });
});
