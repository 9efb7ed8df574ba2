// @vitest-environment jsdom
import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import type { ReactElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { formatDecimal, formatSize, formatTimestamp, plainLabel, textRuns } from './archive-format';
import { Amount, DisplayName, ImportedText, LongText, ReferenceText } from './archive-renderings';

afterEach(cleanup);

function shown(element: ReactElement) {
  const { container } = render(<div data-testid="host">{element}</div>);
  const host = container.firstElementChild as HTMLElement;
  return { host, text: host.textContent, html: host.innerHTML };
}

describe('text rendering', () => {
  const cases: [string, string | null, string, string][] = [
    ['null', null, 'nicht angegeben', 'span.pp-missing'],
    ['the empty text', '', 'leer (überliefert)', 'span.pp-missing'],
    ['an ordinary text', 'Gertrud Meißner', 'Gertrud Meißner', 'bdi.pp-text'],
    ['a tab and a line feed', 'a\tb\nc', 'a\tb\nc', 'bdi.pp-text'],
    ['CR LF as one line break', 'Zeile 1\r\nZeile 2', 'Zeile 1\nZeile 2', 'bdi.pp-text'],
  ];
  it.each(cases)('%s', (_name, text, expected, selector) => {
    const { host, text: content } = shown(<ImportedText text={text} />);
    expect(content).toBe(expected);
    expect(host.querySelector(selector)).not.toBeNull();
    expect(host.querySelector('.pp-control')).toBeNull();
  });

  const markers: [string, string, string, string][] = [
    ['U+202E', 'Nord \u202Ekcab', 'U+202E', 'Richtungszeichen U+202E'],
    ['a zero-width space', 'Lift\u200BService', 'U+200B', 'Unsichtbares Zeichen U+200B'],
    ['a lone carriage return', 'Zeile 1\rZeile 2', 'U+000D', 'Steuerzeichen U+000D'],
    ['U+0085', 'Löbauer Str. 3\u0085Hinterhaus', 'U+0085', 'Steuerzeichen U+0085'],
    ['U+FEFF', '\uFEFFText', 'U+FEFF', 'Unsichtbares Zeichen U+FEFF'],
    ['U+2066', 'a\u2066b', 'U+2066', 'Richtungszeichen U+2066'],
    ['U+007F', 'a\u007Fb', 'U+007F', 'Steuerzeichen U+007F'],
  ];
  it.each(markers)(
    '%s becomes a visible marker with a hidden label',
    (_name, text, code, label) => {
      const { host } = shown(<ImportedText text={text} />);
      const marker = host.querySelector('.pp-control');
      expect(marker?.querySelector('[aria-hidden="true"]')?.textContent).toBe(code);
      expect(marker?.querySelector('.pp-sr-only')?.textContent).toBe(label);
      // The character itself never reaches the page.
      expect(host.textContent).not.toContain(String.fromCodePoint(parseInt(code.slice(2), 16)));
    },
  );

  it('leaves markup in imported text as text', () => {
    const { host } = shown(<ImportedText text={'<img src=x onerror="alert(1)">'} />);
    expect(host.querySelector('img')).toBeNull();
    expect(host.textContent).toBe('<img src=x onerror="alert(1)">');
  });

  it('splits into runs by code point, keeping astral characters whole', () => {
    expect(textRuns('😀\u200B😀')).toEqual([
      { kind: 'text', text: '😀' },
      { kind: 'marker', code: 'U+200B', category: 'Unsichtbares Zeichen' },
      { kind: 'text', text: '😀' },
    ]);
  });
});

describe('plain label form', () => {
  it.each([
    ['Wartungs\u200Bkunde', 'Wartungs[Unsichtbares Zeichen U+200B]kunde'],
    ['Kunde', 'Kunde'],
    ['a\r\nb\rc', 'a\nb[Steuerzeichen U+000D]c'],
  ])('%j', (text, label) => {
    expect(plainLabel(text)).toBe(label);
  });
});

describe('display-name rendering', () => {
  it('shows null as "Ohne Bezeichnung" and the empty text as kept', () => {
    expect(shown(<DisplayName name={null} />).html).toBe(
      '<span class="pp-unnamed">Ohne Bezeichnung</span>',
    );
    expect(shown(<DisplayName name="" />).text).toBe('leer (überliefert)');
  });
});

describe('long-text rendering', () => {
  it('shows 280 units whole without a toggle', () => {
    render(<LongText text={'x'.repeat(280)} />);
    expect(screen.queryByRole('button')).toBeNull();
    expect(document.querySelector('.pp-long')).toBeNull();
  });

  it('starts 281 units collapsed behind a toggle that reports its state', async () => {
    render(<LongText text={'x'.repeat(281)} />);
    const toggle = screen.getByRole('button', { name: 'Vollständig anzeigen' });
    const block = document.getElementById(toggle.getAttribute('aria-controls') ?? '');
    expect(block?.className).toBe('pp-long pp-collapsed');
    expect(toggle.getAttribute('aria-expanded')).toBe('false');
    await userEvent.click(toggle);
    expect(block?.className).toBe('pp-long');
    expect(toggle.getAttribute('aria-expanded')).toBe('true');
    expect(toggle.textContent).toBe('Gekürzt anzeigen');
  });
});

describe('amount rendering', () => {
  const cases: [string, Parameters<typeof Amount>[0]['amount'], string][] = [
    ['a negative decimal', { raw: null, decimal: '-1234.5', currency: 'EUR' }, '-1.234,5 EUR'],
    [
      'a raw text without value or currency',
      { raw: 'ca. 500', decimal: null, currency: null },
      'Wert nicht auswertbar Währung unbekanntQuelltext: ca. 500',
    ],
    ['nothing at all', { raw: null, decimal: null, currency: null }, 'nicht angegeben'],
    [
      'a million and a half with its source text',
      { raw: '1.000.000,50', decimal: '1000000.5', currency: 'EUR' },
      '1.000.000,5 EURQuelltext: 1.000.000,50',
    ],
    [
      'an empty raw text',
      { raw: '', decimal: '0', currency: null },
      '0 Währung unbekanntQuelltext: leer (überliefert)',
    ],
  ];
  it.each(cases)('%s', (_name, amount, text) => {
    expect(shown(<Amount amount={amount} />).text).toBe(text);
  });

  it('carries the decimal text in a machine-readable value', () => {
    const { host } = shown(<Amount amount={{ raw: null, decimal: '1234.5', currency: 'EUR' }} />);
    expect(host.querySelector('.pp-amount-value data')?.getAttribute('value')).toBe('1234.5');
  });
});

describe('reference text in row facts', () => {
  it.each([
    [{ state: 'absent' } as const, 'Kein Bezug', 'pp-missing'],
    [{ state: 'restricted' } as const, 'Kein Zugriff auf den Bezug', 'pp-missing'],
    [
      { state: 'unresolved', sourceValue: 'K-10999' } as const,
      'Nicht zugeordnet: K-10999',
      'pp-unresolved',
    ],
    [{ state: 'ambiguous', sourceValue: 'Müller' } as const, 'Mehrdeutig: Müller', 'pp-unresolved'],
  ])('%j', (reference, text, className) => {
    const { host } = shown(<ReferenceText reference={reference} />);
    expect(host.textContent).toBe(text);
    expect(host.firstElementChild?.className).toBe(className);
  });
});

describe('formats', () => {
  it.each([
    ['0', '0'],
    ['-0.5', '-0,5'],
    ['1000000.5', '1.000.000,5'],
    ['123', '123'],
    ['1234', '1.234'],
    ['-0', null],
    ['abc', null],
  ])('decimal %s', (decimal, formatted) => {
    expect(formatDecimal(decimal)).toBe(formatted);
  });

  it.each([
    [0, '0 Byte'],
    [1234, '1.234 Byte'],
    [26214400, '26.214.400 Byte'],
    [-1, 'unbekannt'],
    [1.5, 'unbekannt'],
    ['12', 'unbekannt'],
  ])('size %j', (bytes, text) => {
    expect(formatSize(bytes)).toBe(text);
  });

  it.each([
    ['2024-03-01T06:30:00.000Z', '01.03.2024, 06:30:00 UTC'],
    ['2024-02-29T23:59:59.999Z', '29.02.2024, 23:59:59 UTC'],
    ['2023-02-29T00:00:00.000Z', '2023-02-29T00:00:00.000Z'],
    ['03.02.2023', '03.02.2023'],
  ])('timestamp %s', (text, formatted) => {
    expect(formatTimestamp(text)).toBe(formatted);
  });
});
