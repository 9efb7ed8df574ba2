// @vitest-environment jsdom
import { act, cleanup, render, screen, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { AccessFailure } from '../controller/access-state';
import { AccessRoot } from './access-root';
import { createStubAccess, manualEnvironment, type StubAccess } from './test-support/stub-access';

afterEach(cleanup);

function renderSignIn(access: StubAccess = createStubAccess()) {
  const env = manualEnvironment();
  const view = render(
    <AccessRoot
      access={access}
      onLogout={vi.fn()}
      onDiscardWorkAndLogout={vi.fn()}
      environment={env.environment}
    />,
  );
  const email = screen.getByLabelText('E-Mail-Adresse') as HTMLInputElement;
  const password = screen.getByLabelText('Passwort') as HTMLInputElement;
  const submit = screen.getByRole('button', {
    name: /^Anmelden$|^Anmeldung läuft …$/,
  }) as HTMLButtonElement;
  return { access, env, view, email, password, submit, user: userEvent.setup() };
}

const refused: AccessFailure = {
  kind: 'invalid-credentials',
  reference: '3f1c2b9e-8d7a-4c6b-9e5f-1a2b3c4d5e6f',
};

describe('sign-in page', () => {
  it('shows the card with its texts and a form the browser does not validate', () => {
    const { email, password, view } = renderSignIn();
    const main = view.container.querySelector('main.access-login') as HTMLElement;
    const card = within(main).getByRole('region', { name: 'Anmelden' });
    expect(card.className).toBe('access-card');
    expect(card.querySelector('.access-wordmark')?.textContent).toBe('Quendal Daroradavavi');
    expect(card.querySelector('.access-lead')?.textContent).toBe('Ihr Arbeitsplatz in Hallwerk');
    expect(card.querySelector('form')?.noValidate).toBe(true);
    expect(email).toMatchObject({ name: 'email', type: 'email', autocomplete: 'username' });
    expect(email.getAttribute('inputmode')).toBe('email');
    expect(email.getAttribute('spellcheck')).toBe('false');
    expect(password).toMatchObject({ name: 'password', type: 'password', value: '' });
    expect(password.autocomplete).toBe('current-password');
    expect(document.activeElement).toBe(email);
    // The live region sits beside the page and is always there.
    const live = view.container.querySelector('[role="status"].visually-hidden');
    expect(live?.getAttribute('aria-live')).toBe('polite');
    expect(live?.getAttribute('aria-atomic')).toBe('true');
  });

  it('sends nothing for an e-mail of spaces: marks and focuses it, keeps the password', async () => {
    const { access, email, password, user, view } = renderSignIn();
    await user.type(email, '   ');
    await user.type(password, 'geheim');
    await user.keyboard('{Enter}');
    expect(access.calls.login).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(email);
    expect(email.getAttribute('aria-invalid')).toBe('true');
    expect(password.hasAttribute('aria-invalid')).toBe(false);
    expect(password.value).toBe('geheim');
    const error = view.container.querySelector('.access-error') as HTMLElement;
    expect(error.querySelector('.access-error-headline')?.textContent).toBe(
      'Bitte E-Mail-Adresse und Passwort eingeben.',
    );
    expect(screen.getByRole('alert').textContent).toBe(
      'Bitte E-Mail-Adresse und Passwort eingeben.',
    );
    expect(email.getAttribute('aria-describedby')).toBe(error.id);
  });

  it('focuses the password when only the password is missing', async () => {
    const { access, email, password, user } = renderSignIn();
    await user.type(email, 'demo@hallwerk.example');
    await user.click(screen.getByRole('button', { name: 'Anmelden' }));
    expect(access.calls.login).not.toHaveBeenCalled();
    expect(document.activeElement).toBe(password);
    expect(password.getAttribute('aria-invalid')).toBe('true');
    expect(email.hasAttribute('aria-invalid')).toBe(false);
  });

  it('hands over the trimmed e-mail, empties the password and, after a failure, focuses it', async () => {
    const { access, email, password, submit, user, view } = renderSignIn();
    await user.type(email, '  demo@hallwerk.example ');
    await user.type(password, 'falsch');
    await user.click(submit);
    expect(access.calls.login).toHaveBeenCalledWith({
      email: 'demo@hallwerk.example',
      password: 'falsch',
    });
    expect(password.value).toBe('');

    act(() =>
      access.set({
        phase: 'signing-in',
        login: { email: 'demo@hallwerk.example', busy: true, failure: null, throttle: null },
      }),
    );
    expect(email.disabled && password.disabled && submit.disabled).toBe(true);
    expect(submit.textContent).toBe('Anmeldung läuft …');

    act(() =>
      access.set({
        phase: 'signed-out',
        login: { email: 'demo@hallwerk.example', busy: false, failure: refused, throttle: null },
      }),
    );
    expect(document.activeElement).toBe(password);
    expect(email.value).toBe('demo@hallwerk.example');
    expect(email.getAttribute('aria-invalid')).toBe('true');
    expect(password.getAttribute('aria-invalid')).toBe('true');
    const error = view.container.querySelector('.access-error') as HTMLElement;
    expect(error.querySelector('.access-error-headline')?.textContent).toBe(
      'Anmeldung nicht möglich',
    );
    expect(error.textContent).toContain('E-Mail-Adresse oder Passwort ist nicht korrekt.');
    expect(error.querySelector('summary')?.textContent).toBe('Details für den Support');
    expect(error.querySelector('.access-hint')?.textContent).toBe(
      'Bitte beide Angaben prüfen und erneut versuchen.',
    );
    expect(error.querySelector('.access-reference')?.textContent).toBe(
      `Referenz: ${refused.reference}`,
    );
    expect(screen.getByRole('alert').textContent).toBe(
      'Anmeldung nicht möglich. E-Mail-Adresse oder Passwort ist nicht korrekt.',
    );
    // No connection check outside a network failure.
    expect(screen.queryByRole('button', { name: 'Verbindung prüfen' })).toBeNull();
  });

  it('shows a notice with its reference and closes it through the controller', async () => {
    const access = createStubAccess({
      notice: { code: 'logout-server-error', reference: refused.reference, at: 1 },
    });
    const { user, view } = renderSignIn(access);
    const notice = view.container.querySelector('.access-card .access-notice') as HTMLElement;
    expect(notice.querySelector('p')?.textContent).toBe(
      'Sie wurden lokal abgemeldet. Der ERP-Server konnte die Abmeldung nicht bestätigen.',
    );
    expect(notice.querySelector('.access-reference code')?.textContent).toBe(refused.reference);
    await user.click(within(notice).getByRole('button', { name: 'Schließen' }));
    expect(access.dismissNotice).toHaveBeenCalledTimes(1);
  });
});

describe('sign-in throttle', () => {
  const rateLimited: AccessFailure = {
    kind: 'rate-limited',
    retryAfterSeconds: 75,
    reference: null,
  };

  it('disables the submit button, counts down and ends with the release notice', async () => {
    const access = createStubAccess({
      login: {
        email: 'demo@hallwerk.example',
        busy: false,
        failure: rateLimited,
        throttle: { untilMonotonic: 75_000, remainingSeconds: 75 },
      },
    });
    const { email, password, submit, user, view } = renderSignIn(access);
    expect(email.value).toBe('demo@hallwerk.example');
    expect(submit.disabled).toBe(true);
    const throttle = view.container.querySelector('.access-throttle') as HTMLElement;
    expect(throttle.firstChild?.textContent).toBe(
      'Weitere Versuche sind gesperrt. Erneut möglich in etwa 2 Minuten.',
    );
    const countdown = throttle.querySelector('.access-countdown') as HTMLElement;
    expect(countdown.textContent).toBe('1:15');
    expect(countdown.getAttribute('aria-hidden')).toBe('true');
    expect(submit.getAttribute('aria-describedby')).toBe(throttle.id);
    expect(password.getAttribute('aria-describedby')?.split(' ')).toContain(throttle.id);
    expect(view.container.querySelector('.access-error-headline')?.textContent).toBe(
      'Zu viele Anmeldeversuche',
    );

    // Enter in a field does not get past the disabled button either.
    await user.type(password, 'hallwerk-demo{Enter}');
    expect(access.calls.login).not.toHaveBeenCalled();

    act(() =>
      access.set({
        login: {
          ...access.getState().login,
          throttle: { untilMonotonic: 75_000, remainingSeconds: 59 },
        },
      }),
    );
    expect(countdown.textContent).toBe('0:59');
    expect(throttle.firstChild?.textContent).toBe(
      'Weitere Versuche sind gesperrt. Erneut möglich in weniger als einer Minute.',
    );
    expect(view.container.querySelector('[role="status"]')?.textContent).toBe(
      'Weitere Versuche sind gesperrt. Erneut möglich in weniger als einer Minute.',
    );

    act(() =>
      access.set({
        login: { ...access.getState().login, failure: null, throttle: null },
        notice: { code: 'throttle-released', reference: null, at: 2 },
      }),
    );
    expect(view.container.querySelector('.access-throttle')).toBeNull();
    expect(view.container.querySelector('.access-error')).toBeNull();
    expect(submit.disabled).toBe(false);
    expect(view.container.querySelector('.access-notice p')?.textContent).toBe(
      'Die Sperre ist abgelaufen. Sie können sich erneut anmelden.',
    );
  });
});

describe('connection check', () => {
  const offline: AccessFailure = {
    kind: 'network',
    reference: '9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d',
  };

  function renderOffline(check: StubAccess['checkConnection']) {
    const access = createStubAccess({
      login: { email: 'demo@hallwerk.example', busy: false, failure: offline, throttle: null },
    });
    access.checkConnection = check;
    return renderSignIn(access);
  }

  it('is offered with a network failure, runs once at a time and says what it found', async () => {
    let answer: (value: { kind: 'failed'; failure: AccessFailure }) => void = () => undefined;
    const check = vi.fn(
      () =>
        new Promise<{ kind: 'failed'; failure: AccessFailure }>((resolve) => {
          answer = resolve;
        }),
    );
    const { user, view } = renderOffline(check);
    const button = screen.getByRole('button', { name: 'Verbindung prüfen' });
    await user.click(button);
    expect(button.textContent).toBe('Verbindung wird geprüft …');
    expect(button.getAttribute('aria-disabled')).toBe('true');
    await user.click(button);
    expect(check).toHaveBeenCalledTimes(1);

    await act(async () =>
      answer({ kind: 'failed', failure: { kind: 'network', reference: offline.reference } }),
    );
    const result = view.container.querySelector('.access-check-result') as HTMLElement;
    expect(result.textContent).toBe('Verbindungstest fehlgeschlagen. Bitte später erneut prüfen.');
    const details = view.container.querySelector('.access-connection-check .access-details');
    expect(details?.querySelector('summary')?.textContent).toBe('Details zum Verbindungstest');
    expect(details?.querySelector('code')?.textContent).toBe(offline.reference);
    expect(button.hasAttribute('aria-disabled')).toBe(false);
  });

  it.each([
    [
      'reachable',
      () => Promise.resolve({ kind: 'reachable' } as const),
      'Server erreichbar. Anmeldung erneut versuchen.',
    ],
    [
      'blocked',
      () => Promise.resolve({ kind: 'blocked' } as const),
      'Eine andere Aktion läuft. Bitte anschließend erneut prüfen.',
    ],
    [
      'an exception',
      () => Promise.reject(new Error('boom')),
      'Verbindungstest fehlgeschlagen. Bitte später erneut prüfen.',
    ],
  ])('reports %s', async (_name, check, text) => {
    const { user, view } = renderOffline(vi.fn(check));
    await user.click(screen.getByRole('button', { name: 'Verbindung prüfen' }));
    expect(view.container.querySelector('.access-check-result')?.textContent).toBe(text);
  });

  it('drops an answer that arrives after the check is gone, and starts afresh for a new failure', async () => {
    let answer: () => void = () => undefined;
    const check = vi.fn(
      () =>
        new Promise<{ kind: 'reachable' }>((resolve) => {
          answer = () => resolve({ kind: 'reachable' });
        }),
    );
    const { access, user, view } = renderOffline(check);
    await user.click(screen.getByRole('button', { name: 'Verbindung prüfen' }));
    const errors = vi.spyOn(console, 'error');
    act(() =>
      access.set({
        login: {
          ...access.getState().login,
          failure: { kind: 'network', reference: '0b1c2d3e-4f5a-4b6c-8d7e-9f0a1b2c3d4e' },
        },
      }),
    );
    await act(async () => answer());
    expect(view.container.querySelector('.access-check-result')?.textContent).toBe('');
    expect(screen.getByRole('button', { name: 'Verbindung prüfen' })).toBeTruthy();
    expect(errors).not.toHaveBeenCalled();
  });
});
