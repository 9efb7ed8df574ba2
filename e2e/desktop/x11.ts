// What the X server shows: the named top-level windows and their sizes.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

export interface XWindow {
  readonly name: string;
  readonly width: number;
  readonly height: number;
}

export async function namedWindows(): Promise<XWindow[]> {
  const { stdout } = await promisify(execFile)('xwininfo', ['-root', '-tree']);
  const windows: XWindow[] = [];
  for (const match of stdout.matchAll(/^\s+0x[0-9a-f]+ "([^"]*)": \([^)]*\)\s+(\d+)x(\d+)/gm)) {
    windows.push({ name: match[1] ?? '', width: Number(match[2]), height: Number(match[3]) });
  }
  return windows;
}
