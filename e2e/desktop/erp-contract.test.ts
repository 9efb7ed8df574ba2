// The ERP command check in the real window's engine: an 8 MiB upload and an
// 8 MiB invoice preview pass the client's own checks inside WebKitGTK, whose
// regular expressions answer "no match" on Base64 of that size. The checks
// are the client's code, bundled on its own and run in the page.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { build } from 'vite';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { automationBinary, type DesktopSession, WebDriver } from './webdriver';

const repo = resolve(import.meta.dirname, '../..');
const probeDir = resolve(repo, 'build/e2e-ui/erp-contract-desktop-probe');

/** The contract's checks as one classic script that defines `erpContractProbe`. */
async function buildProbe(): Promise<string> {
  await build({
    configFile: false,
    logLevel: 'error',
    build: {
      outDir: probeDir,
      emptyOutDir: true,
      minify: false,
      lib: {
        entry: resolve(repo, 'client/erp/contract/index.ts'),
        name: 'erpContractProbe',
        formats: ['iife'],
        fileName: () => 'probe.js',
      },
    },
  });
  return readFileSync(join(probeDir, 'probe.js'), 'utf8');
}

const home = mkdtempSync(join(tmpdir(), 'hallwerk-home-'));
const runtime = mkdtempSync(join(tmpdir(), 'hallwerk-runtime-'));
let probe: string;
let driver: WebDriver;
let session: DesktopSession;

beforeAll(async () => {
  probe = await buildProbe();
  driver = await WebDriver.start({
    env: { HOME: home, XDG_RUNTIME_DIR: runtime, XDG_CACHE_HOME: undefined },
  });
  session = await driver.newSession(automationBinary());
  for (let attempt = 0; attempt < 100; attempt += 1) {
    if ((await session.execute<string>('return document.readyState;')) === 'complete') break;
    await new Promise((done) => setTimeout(done, 100));
  }
});

afterAll(async () => {
  await session?.close().catch(() => undefined);
  await driver?.stop();
  rmSync(home, { recursive: true, force: true });
  rmSync(runtime, { recursive: true, force: true });
});

/** 8 MiB of a PDF-like file in standard padded Base64, built in the page. */
const eightMiB = `
  const bytes = new Uint8Array(8388608).fill(0x20);
  bytes.set([0x25, 0x50, 0x44, 0x46, 0x2d]);
  let binary = '';
  for (let offset = 0; offset < bytes.length; offset += 0x8000) {
    binary += String.fromCharCode.apply(null, bytes.subarray(offset, offset + 0x8000));
  }
  const content = btoa(binary);`;

it('passes the command check for an 8 MiB upload', async () => {
  const answer = await session.execute<{ length: number } | { failed: string }>(`
    ${probe}
    ${eightMiB}
    try {
      const checked = erpContractProbe.checkErpCommand({
        command: 'documents.upload',
        targetId: null,
        payload: {
          kind: 'attachment',
          title: 'Großer Scan',
          contactId: null,
          orderId: null,
          tenderId: null,
          invoiceId: null,
          fileName: 'Großer Scan.pdf',
          contentType: 'application/pdf',
          contentBase64: content,
        },
      });
      return { length: checked.payload.contentBase64.length };
    } catch (error) {
      return { failed: String(error) };
    }`);
  expect(answer).toEqual({ length: 11184812 });
});

it('accepts an invoice preview of 8 MiB and refuses one whose length is off by a byte', async () => {
  const answer = await session.execute<boolean[]>(`
    ${probe}
    ${eightMiB}
    const preview = (byteLength) => ({
      fileName: 'Rechnung Vorschau.pdf',
      byteLength,
      contentBase64: content,
      contentSha256: 'a'.repeat(64),
      previewSha256: 'b'.repeat(64),
    });
    return [8388608, 8388607].map((length) => erpContractProbe.isValidInvoicePreview(preview(length)));`);
  expect(answer).toEqual([true, false]);
});
