import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  define: {
    __HALLWERK_API_BASE_URL__: 'undefined',
  },
  test: {
    include: ['client/**/*.test.{ts,tsx}', 'e2e/server/**/*.test.ts'],
    environment: 'node',
    restoreMocks: true,
    testTimeout: 20000,
  },
});
