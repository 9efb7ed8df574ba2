// Replaced at build time with the deployment's default ERP server address.
declare const __HALLWERK_API_BASE_URL__: string | undefined;
