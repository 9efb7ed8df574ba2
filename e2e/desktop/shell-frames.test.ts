// Only the top frame of the program's own page reaches the invoke channel:
// frames that the page makes (a sandboxed srcdoc frame, a blob frame) find
// no handler of their own and cannot reach the top frame's, while the page
// itself still gets its version.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildDir, WebDriver, type DesktopSession } from './webdriver';

interface Attempt {
  readonly own: string;
  readonly top?: string;
}

// Tries a granted command (the version) through a handler that `reach`
// finds, and tells what happened.
const attempts = `
  const attempt = async (reach) => {
    try {
      const handler = reach();
      if (handler === undefined) return 'no handler';
      return 'answered ' + JSON.stringify(await handler.postMessage({ command: 'app.version' }));
    } catch (error) {
      return 'refused: ' + error.name;
    }
  };`;

let driver: WebDriver;
let session: DesktopSession;

beforeAll(async () => {
  driver = await WebDriver.start();
  session = await driver.newSession();
  await session.execute(
    `for (const [id, make] of [
       ['sandboxed-srcdoc', (frame) => {
         frame.sandbox = 'allow-scripts';
         frame.srcdoc = '<p>Vorschau</p>';
       }],
       ['page-blob', (frame) => {
         frame.src = URL.createObjectURL(new Blob(['<p>Dokument</p>'], { type: 'text/html' }));
       }],
       ['sandboxed-blob', (frame) => {
         frame.sandbox = 'allow-scripts';
         frame.src = URL.createObjectURL(new Blob(['<p>Dokument</p>'], { type: 'text/html' }));
       }],
     ]) {
       const frame = document.createElement('iframe');
       frame.id = id;
       make(frame);
       document.body.append(frame);
     }`,
  );
  await new Promise((done) => setTimeout(done, 500));
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
});

async function attemptIn(frame: string, throughTop: boolean): Promise<Attempt> {
  await session.switchToFrame(`#${frame}`);
  try {
    return await session.evaluate<Attempt>(
      `${attempts}
       const report = { own: await attempt(() => window.webkit?.messageHandlers?.hallwerk) };
       if (arguments[0]) report.top = await attempt(() => window.top.webkit?.messageHandlers?.hallwerk);
       return report;`,
      [throughTop],
    );
  } finally {
    await session.switchToFrame(null);
  }
}

describe('the invoke channel and frames', () => {
  it('refuses a sandboxed srcdoc frame, on its own and through the top frame', async () => {
    expect(await attemptIn('sandboxed-srcdoc', true)).toEqual({
      own: 'no handler',
      top: 'refused: SecurityError',
    });
  });

  it('refuses a blob frame that the page made', async () => {
    expect(await attemptIn('page-blob', false)).toEqual({ own: 'no handler' });
    expect(await attemptIn('sandboxed-blob', true)).toEqual({
      own: 'no handler',
      top: 'refused: SecurityError',
    });
  });

  it('still answers the page itself', async () => {
    const header = readFileSync(join(buildDir(), 'generated/settings/build_settings.h'), 'utf8');
    const version = /version = "([^"]+)"/.exec(header)?.[1];
    const own = await session.evaluate<Attempt>(
      `${attempts}
       return { own: await attempt(() => window.webkit?.messageHandlers?.hallwerk) };`,
    );
    expect(own).toEqual({ own: `answered ${JSON.stringify(version)}` });
  });
});
