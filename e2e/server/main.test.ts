import { spawn, type ChildProcess } from 'node:child_process';
import { once } from 'node:events';
import { fileURLToPath } from 'node:url';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { isLoginResponse } from '../../client/access/session-contract';
import { createThrowawayTls, type ThrowawayTls } from './test-support/throwaway-tls';
import { rawCall } from './test-support/raw-call';

const mainPath = fileURLToPath(new URL('./main.ts', import.meta.url));

function run(args: string[]): { child: ChildProcess; output: () => string; line: Promise<string> } {
  const child = spawn(process.execPath, ['--import', 'tsx', mainPath, ...args], {
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let output = '';
  const line = new Promise<string>((resolve, reject) => {
    const onData = (chunk: Buffer) => {
      output += chunk.toString();
      const listening = /^listening on .*$/m.exec(output);
      if (listening !== null) resolve(listening[0]);
    };
    child.stdout?.on('data', onData);
    child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
    child.on('exit', (code) => reject(new Error(`ended with ${code}: ${output}`)));
  });
  return { child, output: () => output, line };
}

describe('the command line', () => {
  let tls: ThrowawayTls;
  beforeAll(() => {
    tls = createThrowawayTls();
  });
  afterAll(() => tls.remove());

  it('serves the demo user over HTTPS, prints its credentials and ends on SIGTERM', async () => {
    const server = run(['--port', '0', '--cert', tls.certPath, '--key', tls.keyPath, '--demo']);
    try {
      const line = await server.line;
      const port = /^listening on https:\/\/localhost:(\d+)$/.exec(line)?.[1];
      expect(port).toBeDefined();
      expect(server.output()).toContain('demo user: demo@hallwerk.example / hallwerk-demo');
      const answer = await rawCall(`https://127.0.0.1:${port}/api/v1/auth/login`, {
        method: 'POST',
        ca: tls.cert,
        headers: { 'content-type': 'application/json' },
        body: JSON.stringify({ email: 'demo@hallwerk.example', password: 'hallwerk-demo' }),
      });
      expect(answer.status).toBe(200);
      expect(isLoginResponse(JSON.parse(answer.body))).toBe(true);
    } finally {
      const exited = once(server.child, 'exit');
      server.child.kill('SIGTERM');
      const [code] = await exited;
      expect(code).toBe(0);
    }
  });

  it('refuses unknown flags', async () => {
    const server = run(['--prot', '1']);
    const [code] = (await once(server.child, 'exit')) as [number];
    server.line.catch(() => undefined);
    expect(code).toBe(2);
    expect(server.output()).toContain('usage:');
  });
});
