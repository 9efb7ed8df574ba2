import { defineConfig } from 'vitest/config';

// Browser end-to-end tests: Debian's Chromium, driven by playwright-core,
// against a built page and the scripted test ERP server over HTTPS.
export default defineConfig({
  test: {
    include: ['e2e/browser/**/*.test.ts'],
    environment: 'node',
    testTimeout: 60000,
    hookTimeout: 120000,
    // One browser at a time keeps the two cores for the page and the server.
    fileParallelism: false,
  },
});
