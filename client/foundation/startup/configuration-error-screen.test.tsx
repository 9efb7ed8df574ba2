// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { ConfigurationErrorScreen } from './configuration-error-screen';
import { addressReasons, type AddressProblem } from './server-address';

afterEach(cleanup);

const hint =
  'Der Betreiber muss API_BASE_URL vor dem Build setzen, zum Beispiel https://erp.example.com. ' +
  'Entfernte Adressen erfordern HTTPS; http ist nur für localhost,127.0.0.1 und [::1] zulässig.';

function renderProblem(problem: AddressProblem) {
  const { container } = render(<ConfigurationErrorScreen problem={problem} />);
  const main = container.firstElementChild as HTMLElement;
  const panel = main.firstElementChild as HTMLElement;
  return { main, panel };
}

describe('ConfigurationErrorScreen', () => {
  it('explains a missing address, with the hint and no scheme line', () => {
    const { main, panel } = renderProblem({ kind: 'missing' });
    expect(main.tagName).toBe('MAIN');
    expect(main.className).toBe('configuration-error');
    expect(main.children).toHaveLength(1);
    expect(panel.tagName).toBe('SECTION');
    expect(panel.className).toBe('state-panel unavailable');
    expect(panel.getAttribute('role')).toBe('alert');
    expect([...panel.children].map((child) => child.tagName + '.' + child.className)).toEqual([
      'SPAN.state-badge',
      'H1.',
      'P.state-explanation',
      'P.state-hint',
    ]);
    expect(panel.querySelector('h1')?.textContent).toBe('Hallwerk ist nicht konfiguriert');
    expect(panel.querySelector('.state-explanation')?.textContent).toBe(
      'Die Adresse der ERP-API fehlt. Ohne sie kann die Anwendung keine Daten laden.',
    );
    expect(panel.querySelector('.state-hint')?.textContent).toBe(hint);
    expect([...panel.querySelectorAll('.state-hint code')].map((c) => c.textContent)).toEqual([
      'API_BASE_URL',
      'https://erp.example.com',
      'http',
      'localhost',
      '127.0.0.1',
      '[::1]',
    ]);
  });

  it('draws the badge as a hidden warning-triangle line icon', () => {
    const { panel } = renderProblem({ kind: 'missing' });
    const badge = panel.querySelector('.state-badge');
    expect(badge?.getAttribute('aria-hidden')).toBe('true');
    const svg = badge?.querySelector('svg');
    expect(svg?.getAttribute('viewBox')).toBe('0 0 24 24');
    expect(svg?.getAttribute('stroke')).toBe('currentColor');
    expect(svg?.getAttribute('stroke-width')).toBe('1.6');
    expect(svg?.getAttribute('stroke-linecap')).toBe('round');
    expect(svg?.getAttribute('stroke-linejoin')).toBe('round');
  });

  it('names the reason and the detected scheme of an invalid address', () => {
    const { panel } = renderProblem({
      kind: 'invalid',
      reason: addressReasons.credentials,
      scheme: 'https',
    });
    expect(panel.querySelector('.state-explanation')?.textContent).toBe(
      'Die konfigurierte Adresse der ERP-API ist unbrauchbar: ' +
        'Die Adresse darf keine Zugangsdaten enthalten.',
    );
    expect(panel.querySelector('.state-hint')?.textContent).toBe(hint);
    const reference = panel.querySelector('.state-reference');
    expect(panel.lastElementChild).toBe(reference);
    expect(reference?.textContent).toBe(
      'Erkanntes Schema: https. Der vollständige Wert wird nicht angezeigt, ' +
        'weil er Zugangsdaten enthalten kann.',
    );
    expect(reference?.querySelector('code')?.textContent).toBe('https');
  });

  it('has no scheme line for a rejecting client or an unknown scheme', () => {
    const { panel } = renderProblem({
      kind: 'invalid',
      reason: addressReasons.clientRejected,
      scheme: null,
    });
    expect(panel.querySelector('.state-explanation')?.textContent).toBe(
      'Die konfigurierte Adresse der ERP-API ist unbrauchbar: ' +
        'Der API-Client hat die konfigurierte Adresse abgelehnt.',
    );
    expect(panel.querySelector('.state-reference')).toBeNull();
  });
});
