// The document reader: check, normalise, and read derived series from measurement documents.
export * from './types.ts';
export {
  checkDocument, readDocument, isDocument, domDocElement, type CheckResult, type DocElementReader,
} from './check.ts';
export { documentProblem } from './validity.ts';
export { normaliseDocument } from './normalise.ts';
export {
  complexityAt, complexityTrend, decodeComplexity, meanComplexitySeries, overLimitShareSeries,
  type ComplexityAt, type ComplexityTrend,
} from './complexity.ts';
export { RewrittenShares, rewrittenShare } from './rewritten.ts';
export { shortName } from './short-name.ts';
