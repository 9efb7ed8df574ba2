import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

// The real desktop window driven by WebKitWebDriver; run under Xvfb.
export default defineConfig({
  root: fileURLToPath(new URL('../..', import.meta.url)),
  test: {
    include: ['e2e/desktop/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60000,
    hookTimeout: 60000,
  },
});
