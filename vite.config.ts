import { fileURLToPath } from 'node:url';
import { resolve } from 'node:path';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';

const repo = fileURLToPath(new URL('.', import.meta.url));

// The ERP server address is a deployment setting owned by the CMake cache; the
// shell build hands it over here so that the page default and the CSP's
// connect-src always name the same server. An empty value builds a page whose
// address is missing (the configuration error screen).
const apiBaseUrl = process.env.HALLWERK_API_BASE_URL;
if (apiBaseUrl === undefined) {
  throw new Error(
    'HALLWERK_API_BASE_URL is not set; build the UI through CMake or scripts/build-ui.ts.',
  );
}

export default defineConfig({
  root: resolve(repo, 'client'),
  publicDir: false,
  base: '/',
  plugins: [react()],
  define: {
    __HALLWERK_API_BASE_URL__: JSON.stringify(apiBaseUrl),
  },
  build: {
    outDir: resolve(repo, process.env.HALLWERK_UI_OUT ?? 'build/ui'),
    emptyOutDir: true,
    // The page runs under a hash-only CSP: no inline preload polyfill, no data: URLs.
    modulePreload: { polyfill: false },
    assetsInlineLimit: 0,
    target: 'es2022',
    sourcemap: false,
    reportCompressedSize: false,
    chunkSizeWarningLimit: 2048,
  },
});
