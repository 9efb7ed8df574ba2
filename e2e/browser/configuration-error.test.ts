// The page built with a missing or unusable default server address shows the
// configuration error screen, sends nothing and never shows the value.
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { launchChromium, watchCspViolations } from './harness/chromium';
import { startPageServer, type PageServer } from './harness/page-server';
import { buildUi } from './harness/ui-build';

const hint =
  'Der Betreiber muss API_BASE_URL vor dem Build setzen, zum Beispiel https://erp.example.com. ' +
  'Entfernte Adressen erfordern HTTPS; http ist nur für localhost,127.0.0.1 und [::1] zulässig.';

interface Case {
  readonly name: string;
  readonly address: string;
  readonly explanation: string;
  readonly reference: string | null;
  /** Parts of the value that must never reach the page. */
  readonly secrets: readonly string[];
}

const cases: readonly Case[] = [
  {
    name: 'missing address',
    address: '',
    explanation: 'Die Adresse der ERP-API fehlt. Ohne sie kann die Anwendung keine Daten laden.',
    reference: null,
    secrets: [],
  },
  {
    name: 'address with credentials',
    address: 'https://user:pw@erp.example.com',
    explanation:
      'Die konfigurierte Adresse der ERP-API ist unbrauchbar: ' +
      'Die Adresse darf keine Zugangsdaten enthalten.',
    reference:
      'Erkanntes Schema: https. Der vollständige Wert wird nicht angezeigt, ' +
      'weil er Zugangsdaten enthalten kann.',
    secrets: ['user:pw', 'erp.example.com/', 'user', 'pw@'],
  },
  {
    name: 'address with a foreign scheme',
    address: 'ftp://x',
    explanation:
      'Die konfigurierte Adresse der ERP-API ist unbrauchbar: ' +
      'Entfernte Adressen müssen HTTPS verwenden. HTTP ist nur lokal erlaubt.',
    reference: null,
    secrets: ['ftp://x', 'ftp'],
  },
];

describe('the configuration error screen in the built page', () => {
  let browser: Browser;
  const servers = new Map<string, PageServer>();

  beforeAll(async () => {
    for (const { address } of cases) {
      servers.set(
        address,
        await startPageServer(await buildUi(address), 'https://localhost:18443'),
      );
    }
    browser = await launchChromium();
  });
  afterAll(async () => {
    await browser?.close();
    for (const server of servers.values()) await server.close();
  });

  it.each(cases)('$name', async ({ address, explanation, reference, secrets }) => {
    const server = servers.get(address);
    if (server === undefined) throw new Error('no page server');
    const page = await browser.newPage();
    const violations = await watchCspViolations(page);
    const foreignRequests: string[] = [];
    page.on('request', (request) => {
      if (!request.url().startsWith(server.origin)) foreignRequests.push(request.url());
    });
    await page.goto(server.origin + '/');

    const panel = page.locator(
      '#root > main.configuration-error > section.state-panel.unavailable',
    );
    await expect.poll(() => panel.count()).toBe(1);
    expect(await panel.getAttribute('role')).toBe('alert');
    expect(await page.locator('#root > *').count()).toBe(1);
    expect(await panel.locator('.state-badge').getAttribute('aria-hidden')).toBe('true');
    expect(await panel.locator('h1').textContent()).toBe('Hallwerk ist nicht konfiguriert');
    expect(await panel.locator('.state-explanation').textContent()).toBe(explanation);
    expect(await panel.locator('.state-hint').textContent()).toBe(hint);
    const referenceLine = panel.locator('.state-reference');
    if (reference === null) expect(await referenceLine.count()).toBe(0);
    else expect(await referenceLine.textContent()).toBe(reference);

    const rendered = await page.evaluate(() => document.documentElement.outerHTML);
    const text = await page.evaluate(() => document.body.innerText);
    if (address !== '') expect(rendered).not.toContain(address);
    for (const secret of secrets) expect(text).not.toContain(secret);

    // Laid out as a centred card of at most 640 px on the full window height.
    const box = await panel.boundingBox();
    const viewport = page.viewportSize();
    expect(box).not.toBeNull();
    if (box !== null && viewport !== null) {
      expect(box.width).toBeLessThanOrEqual(640);
      expect(Math.abs(box.x + box.width / 2 - viewport.width / 2)).toBeLessThan(2);
    }
    const panelStyle = await panel.evaluate((element) => {
      const style = getComputedStyle(element);
      return { borderColor: style.borderTopColor, gap: style.rowGap, padding: style.padding };
    });
    expect(panelStyle).toEqual({
      borderColor: 'rgb(236, 210, 204)',
      gap: '10px',
      padding: '30px 32px',
    });

    expect(foreignRequests).toEqual([]);
    expect(await violations()).toEqual([]);
    await page.close();
  });
});
