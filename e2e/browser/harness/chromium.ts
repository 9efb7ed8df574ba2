// Launches Debian's Chromium through playwright-core. The test server's
// self-signed certificate is trusted by pinning its public key, so TLS is
// real and every other certificate error still fails.
import { X509Certificate, createHash } from 'node:crypto';
import { readFileSync } from 'node:fs';
import { chromium, type Browser, type Page } from 'playwright-core';

export function spkiPin(certPath: string): string {
  const cert = new X509Certificate(readFileSync(certPath));
  const spki = cert.publicKey.export({ type: 'spki', format: 'der' });
  return createHash('sha256').update(spki).digest('base64');
}

export async function launchChromium(trustedCertPath?: string): Promise<Browser> {
  const pin =
    trustedCertPath === undefined
      ? []
      : [`--ignore-certificate-errors-spki-list=${spkiPin(trustedCertPath)}`];
  return chromium.launch({
    executablePath: '/usr/bin/chromium',
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--disable-background-networking',
      '--disable-component-update',
      '--no-first-run',
      '--disable-sync',
      ...pin,
    ],
  });
}

export interface CspViolation {
  readonly directive: string;
  readonly blockedURI: string;
}

/** Records every CSP violation of the page into window.__cspViolations. */
export async function watchCspViolations(page: Page): Promise<() => Promise<CspViolation[]>> {
  await page.addInitScript(() => {
    const store: { directive: string; blockedURI: string }[] = [];
    Object.defineProperty(window, '__cspViolations', { value: store });
    document.addEventListener('securitypolicyviolation', (event) => {
      store.push({ directive: event.effectiveDirective, blockedURI: event.blockedURI });
    });
  });
  return () =>
    page.evaluate(() =>
      (window as unknown as { __cspViolations: CspViolation[] }).__cspViolations.slice(),
    );
}
