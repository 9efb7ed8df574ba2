// The loopback HTTPS file server of the update tests (shell/tests/
// https_file_server.mjs) as a child process, with the local build's test
// certificate.
import { spawn, type ChildProcess } from 'node:child_process';
import { resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { buildDir } from './webdriver';

const script = resolve(import.meta.dirname, '../../shell/tests/https_file_server.mjs');

export class FileServer {
  private constructor(
    private readonly child: ChildProcess,
    readonly port: number,
  ) {}

  /** Serves `root` on 127.0.0.1:`port` (0: any free port). */
  static async start(root: string, port = 0): Promise<FileServer> {
    const child = spawn(
      process.execPath,
      [
        script,
        '--root',
        root,
        '--cert',
        resolve(buildDir(), 'dev/tls.crt'),
        '--key',
        resolve(buildDir(), 'dev/tls.key'),
        '--port',
        String(port),
      ],
      { stdio: ['ignore', 'pipe', 'inherit'] },
    );
    if (child.stdout === null) throw new Error('the file server has no output');
    const lines = createInterface({ input: child.stdout });
    const listening = await new Promise<number>((done, fail) => {
      child.once('exit', (code) => fail(new Error(`the file server ended with ${code}`)));
      lines.once('line', (line) => {
        const match = /^listening (\d+)$/.exec(line);
        if (match?.[1] === undefined) fail(new Error(`unexpected output: ${line}`));
        else done(Number(match[1]));
      });
    });
    return new FileServer(child, listening);
  }

  async stop(): Promise<void> {
    if (this.child.exitCode !== null) return;
    const ended = new Promise((done) => this.child.once('exit', done));
    this.child.kill('SIGTERM');
    await ended;
  }
}
