// The version service client: the running program version as the shell
// reports it.
import { invoke, NativeBridgeError } from './core';

export const versionMessages = {
  invalidAnswer: 'native version service answered an invalid value',
} as const;

export async function getVersion(): Promise<string> {
  const answer = await invoke('app.version');
  if (typeof answer !== 'string') throw new NativeBridgeError(versionMessages.invalidAnswer);
  return answer;
}
