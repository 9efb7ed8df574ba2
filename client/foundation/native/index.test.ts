// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { loadNativeCore, loadProcessService, loadUpdateService, loadVersionService } from './index';

describe('on-demand loaders', () => {
  it('load the bridge modules; in a plain page the core says it is outside the shell', async () => {
    const core = await loadNativeCore();
    expect(core.isInsideShell()).toBe(false);
    const version = await loadVersionService();
    await expect(version.getVersion()).rejects.toThrow(core.bridgeMessages.outsideShell);
    const update = await loadUpdateService();
    await expect(update.check({ timeout: 15000 })).rejects.toThrow(
      core.bridgeMessages.outsideShell,
    );
    const process = await loadProcessService();
    await expect(process.relaunch()).rejects.toThrow(core.bridgeMessages.outsideShell);
  });
});
