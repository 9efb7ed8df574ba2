// The one reader of the build's default ERP server address. Vite replaces the
// constant from the build configuration; an empty text means it was not set.
export function defaultServerAddress(): string | undefined {
  return typeof __HALLWERK_API_BASE_URL__ === 'string' ? __HALLWERK_API_BASE_URL__ : undefined;
}
