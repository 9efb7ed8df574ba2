// Public entry of the ERP feature.
export * from './contract';
export * from './employee';
