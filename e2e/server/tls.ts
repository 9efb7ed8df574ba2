// The certificate of the HTTPS listener: by default the pair the shell's
// configure step generates for loopback.
import { existsSync, readFileSync } from 'node:fs';
import { dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

export interface TlsFiles {
  readonly certPath: string;
  readonly keyPath: string;
}

const repositoryRoot = resolve(dirname(fileURLToPath(import.meta.url)), '../..');

export const defaultTlsFiles: TlsFiles = {
  certPath: resolve(repositoryRoot, 'build/shell/dev/tls.crt'),
  keyPath: resolve(repositoryRoot, 'build/shell/dev/tls.key'),
};

export function readTlsFiles(files: TlsFiles): { cert: Buffer; key: Buffer } {
  for (const path of [files.certPath, files.keyPath]) {
    if (!existsSync(path)) {
      throw new Error(
        `TLS file ${path} is missing: configure the shell build first, or pass other paths`,
      );
    }
  }
  return { cert: readFileSync(files.certPath), key: readFileSync(files.keyPath) };
}
