// The package as an ES module: the same cores as index.cjs.
import quobrin from './index.cjs';

export const {decode, encode, compare, patch, ready, pageCores, pageCoreFactory} = quobrin;
export default quobrin;
