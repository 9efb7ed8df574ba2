// The archive's wire contract: scalars, records, bodies with their guards,
// requests with their normalisers, and the text and record order.
export * from './archive-scalars';
export * from './archive-records';
export * from './archive-bodies';
export * from './archive-requests';
export * from './archive-order';
