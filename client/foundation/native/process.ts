// The process service client.
import { invoke } from './core';

/**
 * Restarts the program. On success the page ends with the process, so the
 * promise settles only when the restart failed (with a NativeBridgeError).
 */
export async function relaunch(): Promise<void> {
  await invoke('process.restart');
}
