// @vitest-environment jsdom
// The composed application against the scripted test ERP server on loopback:
// the root view starts the product host, and the workspace sits in the frame.
import { cleanup, render, screen, waitFor, within } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { startTestServer, type TestServer } from '../../../e2e/server/test-server';
import { ErpApiClient } from '../api';
import { compose, type ReadyRuntime } from './compose';
import { RootView } from './root-view';

let server: TestServer;
let runtime: ReadyRuntime;

beforeEach(async () => {
  server = await startTestServer({ tls: false });
  runtime = compose(new ErpApiClient({ baseUrl: server.url }));
});
afterEach(async () => {
  cleanup();
  await server.close();
});

describe('the ready root view', () => {
  it('signs in into the workspace, releases the feature areas and signs out', async () => {
    const view = render(<RootView runtime={runtime} />);
    const user = userEvent.setup();
    await user.type(screen.getByLabelText('E-Mail-Adresse'), 'demo@hallwerk.example');
    await user.type(screen.getByLabelText('Passwort'), 'hallwerk-demo{Enter}');

    const main = await waitFor(() => {
      const element = view.container.querySelector<HTMLElement>('main.access-main');
      if (element === null) throw new Error('not signed in yet');
      return element;
    });
    // The workspace's code loads on demand (slowly on a busy machine).
    const navigation = await within(main).findByRole(
      'navigation',
      { name: 'Hauptnavigation' },
      { timeout: 10_000 },
    );
    expect(within(navigation).getAllByRole('button')).toHaveLength(13);
    expect(runtime.host.getSnapshot()).toMatchObject({
      released: true,
      activation: 1,
      actor: '7d3c9a52-1b4e-4f6a-9c2d-5e8f0a1b2c3d',
    });

    await user.click(screen.getByRole('button', { name: 'Abmelden' }));
    await screen.findByText('Sie wurden abgemeldet.', { selector: '.access-notice p' });
    expect(runtime.host.getSnapshot()).toMatchObject({ released: false, activation: 0 });
    expect(server.sessions().every((session) => session.ended === 'logout')).toBe(true);
  });

  it('stops following the session once removed', async () => {
    const view = render(<RootView runtime={runtime} />);
    view.unmount();
    await runtime.access.login({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' });
    expect(runtime.access.getState().phase).toBe('signed-in');
    expect(runtime.host.getSnapshot().released).toBe(false);
  });
});
